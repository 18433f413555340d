/*
 * Builds one QPalette from the Palette tokens, filling the same roles in the active, inactive and
 * disabled colour groups. A focused window and an unfocused one therefore look alike. Only the
 * disabled group differs: its texts use text5, and its selection is chip behind text5 instead of
 * accent behind well.
 */
#include "editor/look/DialogPalette.h"

#include "editor/look/Palette.h"

namespace tavix::look {

QPalette dialogPalette() {
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // One text colour serves every text role of a group, so WindowText, Text, ButtonText,
        // BrightText and ToolTipText always match.
        const QColor text = disabled ? Palette::text5() : Palette::text1();
        palette.setColor(group, QPalette::Window, Palette::card());
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, Palette::well());
        palette.setColor(group, QPalette::AlternateBase, Palette::panel());
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, Palette::chip());
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, text);
        palette.setColor(group, QPalette::Light, Palette::chip());
        palette.setColor(group, QPalette::Midlight, Palette::lineHover());
        palette.setColor(group, QPalette::Mid, Palette::lineHover());
        palette.setColor(group, QPalette::Dark, Palette::line());
        // Shadow is the one role not taken from Palette.
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Highlight, disabled ? Palette::chip() : Palette::accent());
        palette.setColor(group, QPalette::HighlightedText, disabled ? Palette::text5() : Palette::well());
        // Link and PlaceholderText do not depend on the group, so a disabled link keeps the accent
        // colour.
        palette.setColor(group, QPalette::Link, Palette::accent());
        palette.setColor(group, QPalette::PlaceholderText, Palette::text4());
        palette.setColor(group, QPalette::ToolTipBase, Palette::card());
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    return palette;
}

}  // namespace tavix::look
