#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "opf/database.h"
#include "opf/object.h"
#include "opf/oid.h"
#include "opf/value.h"
#include "opf/visitor.h"

namespace localdb {

/// An object ID held as a signed 64-bit number. The empty OID is 0.
class TOIDInt64 {
public:
    TOIDInt64() = default;
    explicit TOIDInt64(std::int64_t value) : value_(value) {}

    std::int64_t AsInt64() const { return value_; }
    void SetAsInt64(std::int64_t value) { value_ = value; }
    /// The decimal number ("0" when empty).
    std::string AsString() const { return std::to_string(value_); }
    /// Reads a decimal 64-bit number; an empty text gives the empty OID.
    /// Raises opf::EConvertError for anything else.
    void SetAsString(const std::string& text);
    /// The value as an integer Value; setting accepts anything that converts
    /// to an integer (raises opf::EConvertError otherwise).
    opf::Value AsVariant() const { return opf::Value(value_); }
    void SetAsVariant(const opf::Value& value);

    bool IsNull() const { return value_ == 0; }
    void SetToNull() { value_ = 0; }
    /// -1, 0 or 1 as this value is below, equal to or above the other.
    int Compare(const TOIDInt64& other) const;
    void Assign(const TOIDInt64& other) { value_ = other.value_; }

    /// Sets the query's parameter of that name to the value (as an integer).
    void AssignToTIQuery(const std::string& paramName, opf::Query& query) const;
    /// Takes the value of the query's field of that name (as an integer).
    void AssignFromTIQuery(const std::string& fieldName, const opf::Query& query);

private:
    std::int64_t value_ = 0;
};

/// The value read from the database sequence GEN_OID.
class TNextOIDData : public opf::Object {
    OPF_CLASS(TNextOIDData)
public:
    std::int64_t NextOID() const { return nextOID_; }
    void SetNextOID(std::int64_t value) { nextOID_ = value; }

private:
    std::int64_t nextOID_ = 0;
};

/// The visitor group that reads GEN_OID into a TNextOIDData.
inline constexpr const char* kGetGenOIDGroup = "GetGEN_OID";

/// Reads the next value of GEN_OID into a TNextOIDData, through the database
/// connection and layer of the group's context. Raises what the layer
/// raises, and opf::Exception when the sequence answers no row.
class TReadOIDDataVisitor final : public opf::Visitor {
public:
    /// "select gen_id(GEN_OID,1) as NEXTID from RDB$DATABASE".
    static const char* const kSQL;

    std::string VisitorName() const override { return "TReadOIDDataVisitor"; }
    /// Only a TNextOIDData.
    bool AcceptVisitor(opf::Object& visited) override;
    void Execute(opf::Object& visited) override;
};

/// Registers TReadOIDDataVisitor under "GetGEN_OID" with GVisitorManager();
/// once, however often it is called.
void RegisterOIDSequenceVisitors();

/// Where the generator draws sequence values from.
class TOIDSequenceSource {
public:
    virtual ~TOIDSequenceSource() = default;
    /// The next value of the sequence in that database (both names already
    /// resolved, never empty unless nothing is registered). Raises what
    /// reading raises.
    virtual std::int64_t NextSequenceValue(const std::string& databaseAlias,
                                           const std::string& persistenceLayerName) = 0;
};

/// Runs the visitor group "GetGEN_OID" on a TNextOIDData it owns.
class TVisitorSequenceSource final : public TOIDSequenceSource {
public:
    std::int64_t NextSequenceValue(const std::string& databaseAlias,
                                   const std::string& persistenceLayerName) override;

private:
    TNextOIDData data_;
};

/// Hands out OIDs in blocks: every sequence value N yields the BlockSize()
/// OIDs N*100 to N*100+99 before the next value is drawn. Each database
/// (persistence layer and alias; empty names stand for the defaults at the
/// time of the call) has its own block, as a block drawn from one
/// database's sequence is not unique in another. Thread-safe.
class TtiOIDGeneratorSequence final : public opf::OIDGenerator {
public:
    /// Draws from `source`, or through the visitor group "GetGEN_OID" when
    /// none is given.
    explicit TtiOIDGeneratorSequence(std::unique_ptr<TOIDSequenceSource> source = nullptr);

    static constexpr int BlockSize() { return 100; }

    /// The next OID of the default database.
    std::int64_t NextOID() override { return NextOID({}, {}); }
    /// The next OID of that database. When the sequence cannot be read, or
    /// its value is too large for a block of 64-bit OIDs (opf::Exception),
    /// the error reaches the caller and the next call draws again.
    std::int64_t NextOID(const std::string& databaseAlias, const std::string& persistenceLayerName);

    void AssignNextOID(TOIDInt64& oid, const std::string& databaseAlias,
                       const std::string& persistenceLayerName);
    /// Sets the object's OID text to the decimal next OID.
    void AssignNextOID(opf::Object& object, const std::string& databaseAlias,
                       const std::string& persistenceLayerName);

    /// The next offset within that database's block (0 before the first draw).
    int Low(const std::string& databaseAlias, const std::string& persistenceLayerName) const;
    /// Whether that database's next OID draws a new sequence value.
    bool NeedRefresh(const std::string& databaseAlias,
                     const std::string& persistenceLayerName) const;

private:
    struct Block {
        std::int64_t base = 0;
        int low = 0;
        bool needRefresh = true;
    };
    using Key = std::pair<std::string, std::string>;
    static Key KeyOf(const std::string& databaseAlias, const std::string& persistenceLayerName);
    const Block* Find(const std::string& databaseAlias,
                      const std::string& persistenceLayerName) const;

    std::unique_ptr<TOIDSequenceSource> source_;
    mutable std::mutex mutex_;
    std::map<Key, Block> blocks_;
};

}  // namespace localdb
