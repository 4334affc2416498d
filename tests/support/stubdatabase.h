#pragma once

// A database connection for tests of the layers above it, without a server.

#include <memory>
#include <string>

#include "opf/database.h"

namespace testsupport {

/// A connection that only keeps a flag: SetConnected sets it, Test answers
/// it; transactions and creating or dropping databases do nothing, every
/// database exists. Queries are the no-op layer's (TtiQueryNullObject), whose
/// SQL raises EAssertion; a test derives to give its own.
class StubDatabase : public opf::Database {
public:
    bool Connected() const override { return connected_; }
    void SetConnected(bool value) override { connected_ = value; }
    void StartTransaction() override {}
    bool InTransaction() const override { return false; }
    void Commit() override {}
    void Rollback() override {}
    bool DatabaseExists(const std::string&, const std::string&, const std::string&,
                        const std::string&) override {
        return true;
    }
    void CreateDatabase(const std::string&, const std::string&, const std::string&,
                        const std::string&) override {}
    void DropDatabase(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}
    bool Test() override { return connected_; }
    std::unique_ptr<opf::Query> CreateQuery() override;

private:
    bool connected_ = false;
};

}  // namespace testsupport
