import QtQuick

Item {
    required property Item page
    width: page.count
}
