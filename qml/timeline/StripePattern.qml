// Diagonal hatching: white 45° lines rising to the right, one every 7 pt, 1.2 pt wide, over the whole item,
// from one 7×7 tile (no canvas per block). Its opacity is the hatching's strength.
import QtQuick

Image {
    source: "qrc:/qt/qml/Tavix/icons/stripe-tile.svg"
    sourceSize: Qt.size(7, 7)
    fillMode: Image.Tile
    smooth: true
}
