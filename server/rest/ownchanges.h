#pragma once
// The one rule for a record that the program changed and has not saved yet
// while the website holds a newer copy of it (the book may be open on two
// computers): the website's newest copy, with only this program's own
// changes on top.

#include <functional>

#include "server/web/jsonfwd.h"

namespace opf {
class Object;
}

namespace server {

/// Maps one record as the website serves it over the object the program
/// holds (the resource's read mapping); the object becomes clean.
using RecordMapping = std::function<void(const Json& record)>;

/// Brings `object` up to the website's `newest` record. A clean object
/// takes the record as it stands. An object with a change of its own not
/// saved yet (new, changed) takes the record too, except for the members this
/// program changed since it last read the record: those keep the program's
/// values, and the object stays changed, to be saved later. Answers whether
/// the object still holds a change of its own. Throws what `map` throws.
bool MapNewestWithOwnChanges(opf::Object& object, const Json& newest, const RecordMapping& map);

}  // namespace server
