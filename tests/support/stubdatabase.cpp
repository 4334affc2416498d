/*
 * Each call hands out a new query from the no-op layer.
 */
#include "support/stubdatabase.h"

#include "opf/nullobject.h"

namespace testsupport {

std::unique_ptr<opf::Query> StubDatabase::CreateQuery() {
    return std::make_unique<opf::TtiQueryNullObject>();
}

}  // namespace testsupport
