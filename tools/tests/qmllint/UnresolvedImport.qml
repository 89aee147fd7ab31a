import QtQuick
import Diary.Nowhere

Item {}
