// JSON form of CaptureScope, as meta.json stores it under "scope":
//   {"display":{"_0":id}}, {"window":{"_0":id}}, {"region":{"displayID":id,"rect":[[x,y],[w,h]]}}.
// Thread: any. Pure functions.
#pragma once

#include "model/CaptureScope.h"
#include "base/json/JsonRead.h"

namespace tavix {

// The description of the error thrown when an object names no case or more than one.
inline constexpr const char* kScopeKeyCountError = "Invalid number of keys found, expected one.";

json::Json encodeCaptureScope(const CaptureScope& scope);

// Keys that name no case are ignored; exactly one case key must remain, else json::DecodeError
// with kScopeKeyCountError. The case's own keys are required.
CaptureScope decodeCaptureScope(const json::Json& value);

}  // namespace tavix
