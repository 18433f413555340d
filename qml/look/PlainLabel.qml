// Text shown exactly as given: markup characters are never interpreted.
import QtQuick

Text {
    textFormat: Text.PlainText
}
