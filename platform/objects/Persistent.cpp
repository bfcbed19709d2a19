/*
 * Hands out recorded form values by type: each reader checks the kind, and AsInteger the range
 * too, before returning the stored data, and a mismatch raises EReadError.
 */
#include "platform/Persistent.h"

namespace {

const char* KindName(TPropValue::Kind Kind)
{
    switch (Kind) {
    case TPropValue::Kind::Integer:
        return "an integer";
    case TPropValue::Kind::String:
        return "a string";
    case TPropValue::Kind::Ident:
        return "an identifier";
    case TPropValue::Kind::Set:
        return "a set";
    case TPropValue::Kind::Binary:
        return "binary data";
    }
    return "a value";
}

void Expect(const TPropValue& Value, TPropValue::Kind Kind)
{
    if (Value.ValueKind != Kind)
        throw EReadError(std::string("expected ") + KindName(Kind) + ", found " +
                         KindName(Value.ValueKind));
}

} // namespace

int64_t TPropValue::AsInteger(int64_t Min, int64_t Max) const
{
    Expect(*this, Kind::Integer);
    // Both bounds are allowed: with 0..65535, 65535 passes and 65536 raises.
    if (Int < Min || Int > Max)
        throw EReadError(std::to_string(Int) + " is out of range " + std::to_string(Min) + ".." +
                         std::to_string(Max));
    return Int;
}

bool TPropValue::AsBool() const
{
    // A quoted 'True' is a String and fails here; the match is case-sensitive, so true is refused
    // too.
    const std::string& id = AsIdent();
    if (id == "True")
        return true;
    if (id == "False")
        return false;
    throw EReadError("'" + id + "' is not a Boolean");
}

const std::string& TPropValue::AsString() const
{
    // The reference returned points into this value and lasts no longer than it.
    Expect(*this, Kind::String);
    return Str;
}

const std::string& TPropValue::AsIdent() const
{
    Expect(*this, Kind::Ident);
    return Str;
}

const std::vector<std::string>& TPropValue::AsSet() const
{
    Expect(*this, Kind::Set);
    return Items;
}

const std::vector<uint8_t>& TPropValue::AsBinary() const
{
    Expect(*this, Kind::Binary);
    return Data;
}

// Adds nothing, so an override can call its ancestor first down to this root.
void TPersistent::GetPublished(TPropList&) {}
