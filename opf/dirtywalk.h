#pragma once

#include <functional>
#include <vector>

namespace opf {

class Object;

/// Finds the objects a walk from `root` (Object::Iterate) would meet that
/// are SelfDirty, in the order it would meet them, without walking the
/// clean objects: each object of the dirty log is placed in the tree by its
/// owner chain and looked up in its owners' owned objects.
///
/// Answers false, leaving `found` unspecified, when that is not sure or not
/// cheaper than a walk: a dirty object for which `wanted` holds cannot be
/// placed under `root` (its owner chain leads elsewhere or does not match
/// the owned objects), or placing them all would cost about as much as
/// walking. Dirty objects for which `wanted` does not hold and that cannot
/// be placed are left out. The caller then walks the tree.
bool FindDirtyInWalkOrder(Object& root, const std::function<bool(Object&)>& wanted,
                          std::vector<Object*>& found);

}  // namespace opf
