// JSON coding of RecordingMeta (meta.json).
// Thread: any. Pure functions.
// Encoding writes every key; the optional times, duration and interruptReason only when present.
// Decoding is tolerant of missing keys and nulls (each field has its default) but strict about types:
// a wrong JSON type, an out-of-range integer, an unknown raw text, a malformed date or a malformed scope
// makes the whole document fail with json::DecodeError.
#pragma once

#include "model/RecordingMeta.h"
#include "base/json/JsonRead.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavix {

std::string_view rawValue(RecordingMeta::Source source);
std::optional<RecordingMeta::Source> sourceFromRaw(std::string_view raw);

json::Json encodeRecordingMeta(const RecordingMeta& meta);

// The bytes of meta.json: pretty-printed, keys sorted, UTF-8. Throws json::EncodeError for a
// non-finite number.
std::string recordingMetaFileText(const RecordingMeta& meta);

// `now` is the createdAt of a document that has none.
RecordingMeta decodeRecordingMeta(const json::Json& document, std::chrono::sys_seconds now);

// Parses and decodes the bytes of meta.json, with the current time as the missing createdAt.
RecordingMeta decodeRecordingMetaText(std::string_view text);

}  // namespace tavix
