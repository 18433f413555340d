/*
 * Turns a Shortcut into display text, and into JSON and back. keyName resolves a key in three
 * steps: a fixed table of special keys, then the injected KeyLayout, then a numeric fallback.
 * displayString puts the modifier names in front of that key name. fromJson reads both fields
 * through unsignedInteger and range checks, and every json::DecodeError becomes an error string
 * instead of an exception.
 */
#include "model/shortcuts/Shortcut.h"

#include "base/json/JsonRead.h"
#include "base/json/JsonWrite.h"

#include <QString>

#include <array>
#include <utility>

namespace tavix {
namespace {

// Keys whose name does not come from the layout: they type nothing printable, or the same symbol
// everywhere is wanted.
constexpr std::array<std::pair<uint16_t, std::string_view>, 35> kKeyNames{{
    {36, "⏎"},    {48, "⇥"},    {49, "空格"}, {51, "⌫"},   {53, "esc"},  {123, "←"},   {124, "→"},
    {126, "↑"},   {125, "↓"},   {122, "F1"},  {120, "F2"}, {99, "F3"},   {118, "F4"},  {96, "F5"},
    {97, "F6"},   {98, "F7"},   {100, "F8"},  {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
    {105, "F13"}, {107, "F14"}, {113, "F15"}, {50, "`"},   {27, "-"},    {24, "="},    {33, "["},
    {30, "]"},    {41, ";"},    {39, "'"},    {43, ","},   {47, "."},    {44, "/"},    {42, "\\"},
}};

// Accepts any non-negative integer. A number the JSON library already holds as unsigned is taken
// whole, so flags above the signed 64-bit range survive. Anything else goes through asInt64 and is
// rejected if it is below zero.
uint64_t unsignedInteger(const json::Json& value, std::string_view what) {
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    const int64_t number = json::asInt64(value, what);
    if (number < 0) throw json::DecodeError("number " + value.dump() + " for " + std::string(what) + " is negative");
    return uint64_t(number);
}

}  // namespace

std::string Shortcut::keyName(uint16_t keyCode, const KeyLayout& layout) {
    // The fixed table is checked before the layout, so these keys read the same on every layout.
    for (const auto& [code, name] : kKeyNames)
        if (code == keyCode) return std::string(name);
    // An empty string from the layout counts as no characters. The upper-casing goes through
    // QString so that letters beyond ASCII change case too.
    if (std::optional<std::string> characters = layout.characters(keyCode); characters && !characters->empty())
        return QString::fromStdString(*characters).toUpper().toStdString();
    return "键" + std::to_string(keyCode);
}

std::string Shortcut::modifierGlyphs(uint64_t modifierFlags) {
    std::string text;
    if (modifierFlags & kControl) text += "⌃";
    if (modifierFlags & kOption) text += "⌥";
    if (modifierFlags & kShift) text += "⇧";
    if (modifierFlags & kCommand) text += "⌘";
    return text;
}

std::string Shortcut::displayString(const KeyLayout& layout) const {
    std::string text;
    for (const auto& [bit, name] : {std::pair{kControl, "Ctrl+"}, std::pair{kOption, "Alt+"},
                                    std::pair{kShift, "Shift+"}, std::pair{kCommand, "Super+"}})
        if (modifierFlags & bit) text += name;
    return text + keyName(keyCode, layout);
}

std::string Shortcut::toJson() const {
    json::OrderedJson object;
    object["keyCode"] = keyCode;
    object["modifierFlags"] = modifierFlags;
    return json::compact(object);
}

std::expected<Shortcut, std::string> Shortcut::fromJson(std::string_view text) {
    try {
        const json::Json object = json::parse(text);
        json::requireObject(object, "shortcut");
        const uint64_t keyCode = unsignedInteger(json::requiredField(object, "keyCode"), "keyCode");
        // Checked before narrowing: 70000 would otherwise wrap to 4464 as a uint16_t.
        if (keyCode > UINT16_MAX) throw json::DecodeError("key code " + std::to_string(keyCode) + " is out of range");
        return Shortcut{uint16_t(keyCode),
                        unsignedInteger(json::requiredField(object, "modifierFlags"), "modifierFlags")};
    } catch (const json::DecodeError& error) {
        // Only json::DecodeError becomes an error value; any other exception leaves the function.
        return std::unexpected(std::string(error.what()));
    }
}

}  // namespace tavix
