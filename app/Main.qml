import QtQuick
import Diary

DiaryApp {
}
