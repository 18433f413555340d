// Conversions between the edit document's records and the settings the editor and renderer use.

#include "model/document/EditDocument.h"

namespace tavix {
namespace {

// The colour only from exactly four numbers; otherwise the settings keep theirs.
void assignColor(const std::vector<double>& numbers, Rgba& color) {
    // Three or five numbers, for example {1, 0, 0}, leave the settings' colour as it was rather
    // than filling in a channel.
    if (numbers.size() != 4) return;
    // Each channel is narrowed from double to single precision.
    color = {float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3])};
}

// Every field of a segment except the focus and the waypoints, which change shape between the two.
template <class From, class To>
void copySharedSegmentFields(const From& from, To& to) {
    // One template serves both directions, because these fields share names and types in Segment
    // and ZoomSegment; only focus and waypoints differ in shape.
    to.id = from.id;
    to.start = from.start;
    to.end = from.end;
    to.enabled = from.enabled;
    to.sourceClickTime = from.sourceClickTime;
    to.level = from.level;
    to.followCursor = from.followCursor;
    to.deadzone = from.deadzone;
    to.followSpeed = from.followSpeed;
    to.isManual = from.isManual;
    to.endsWithExplicitReset = from.endsWithExplicitReset;
    to.easeIn = from.easeIn;
    to.easeOut = from.easeOut;
    to.holdMin = from.holdMin;
    to.motionBlur = from.motionBlur;
    to.panDuration = from.panDuration;
}

std::vector<double> colorNumbers(const Rgba& color) { return {color.r, color.g, color.b, color.a}; }

}  // namespace

EditDocument::Segment EditDocument::makeSegmentDoc(const ZoomSegment& segment) {
    Segment doc;
    copySharedSegmentFields(segment, doc);
    // The single-precision focus is widened into the document's two separate doubles.
    doc.focusX = segment.focus.x;
    doc.focusY = segment.focus.y;
    // Waypoint times are copied unchanged, and each waypoint's focus point is split into x and y.
    for (const auto& waypoint : segment.waypoints)
        doc.waypoints.push_back({waypoint.t, waypoint.focus.x, waypoint.focus.y});
    return doc;
}

ZoomSegment EditDocument::makeZoomSegment(const Segment& doc) {
    ZoomSegment segment;
    copySharedSegmentFields(doc, segment);
    // Narrowed to single precision, so a document value such as 0.1 comes back slightly different
    // after a round trip.
    segment.focus = {float(doc.focusX), float(doc.focusY)};
    for (const auto& waypoint : doc.waypoints)
        segment.waypoints.push_back({waypoint.t, {float(waypoint.x), float(waypoint.y)}});
    return segment;
}

void EditDocument::rippleSettings(const EditDocument& document, RippleSettings& settings) {
    const RippleDoc& ripple = document.ripple;
    // The style number is narrowed to float before the lookup; when the lookup finds no style,
    // ripple is used.
    settings.style = rippleStyleFromRaw(float(ripple.style)).value_or(RippleStyle::ripple);
    settings.size = ripple.size;
    settings.duration = ripple.duration;
    settings.opacity = ripple.opacity;
    settings.stroke = ripple.stroke;
    settings.enabled = ripple.enabled;
    assignColor(ripple.color, settings.color);
}

void EditDocument::frameStyle(const EditDocument& document, FrameStyle& style) {
    const FrameDoc& frame = document.frame;
    style.enabled = frame.enabled;
    // A background string the lookup does not recognise falls back to gradient instead of failing.
    style.background = frameBackgroundFromRaw(frame.background).value_or(FrameStyle::Background::gradient);
    style.padding = frame.padding;
    style.cornerRadius = frame.cornerRadius;
    style.shadow = frame.shadow;
    assignColor(frame.colorA, style.colorA);
    assignColor(frame.colorB, style.colorB);
}

void EditDocument::setFrameStyle(EditDocument& document, const FrameStyle& style) {
    FrameDoc& frame = document.frame;
    frame.enabled = style.enabled;
    // The stored string is the raw value that frameStyle looks up again, so a background written
    // here reads back as the same one.
    frame.background = std::string(rawValue(style.background));
    frame.padding = style.padding;
    frame.cornerRadius = style.cornerRadius;
    frame.shadow = style.shadow;
    // Colours are always written as exactly four numbers, so assignColor takes them back in full
    // on the next read.
    frame.colorA = colorNumbers(style.colorA);
    frame.colorB = colorNumbers(style.colorB);
}

}  // namespace tavix
