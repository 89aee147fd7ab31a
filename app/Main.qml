import QtQuick
import Diary
import Plinth.Ui

DiaryApp {
}
