#pragma once

// The JSON value type without the JSON library itself, for headers that only
// name it; a source that reads or builds values includes
// "server/web/jsonutil.h".

#include <nlohmann/json_fwd.hpp>

namespace server {

/// JSON values keep their members in the order they were added or read: the
/// website's envelopes and the bodies we send have a fixed member order.
using Json = nlohmann::ordered_json;

}  // namespace server
