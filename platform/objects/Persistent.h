#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class TObject;
class TPersistent;
class TComponent;

// Raised when a form description cannot be read; the message names the source,
// the line and the property.
class EReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One value as a form description records it.
struct TPropValue
{
    enum class Kind { Integer, String, Ident, Set, Binary };

    Kind ValueKind = Kind::Integer;
    int64_t Int = 0;
    std::string Str;                // String: the text; Ident: the identifier
    std::vector<std::string> Items; // Set: the element identifiers
    std::vector<uint8_t> Data;      // Binary
    int Line = 0;

    // Typed readers; each throws EReadError (without position, the reader adds it) when the
    // value is of another kind or out of range.
    int64_t AsInteger(int64_t Min, int64_t Max) const;
    int16_t AsInt16() const { return static_cast<int16_t>(AsInteger(INT16_MIN, INT16_MAX)); }
    int32_t AsInt32() const { return static_cast<int32_t>(AsInteger(INT32_MIN, INT32_MAX)); }
    bool AsBool() const;
    const std::string& AsString() const;
    const std::string& AsIdent() const;
    const std::vector<std::string>& AsSet() const;
    const std::vector<uint8_t>& AsBinary() const;

    template <class E> E AsEnum(std::initializer_list<std::pair<const char*, E>> Names) const
    {
        const std::string& id = AsIdent();
        for (const auto& [name, value] : Names) {
            if (id == name)
                return value;
        }
        throw EReadError("'" + id + "' is not a valid value");
    }
};

// What reading a form description knows while it applies values: the root component,
// whose published methods and fields events and references are bound to.
struct TReadContext
{
    TComponent* Root = nullptr;
};

// A published property: its name and how a recorded value is applied. A class
// property (Font, Picture, Glyph) instead gives the object that receives the
// recorded sub-properties ("Font.Height").
struct TPropInfo
{
    std::string Name;
    std::function<void(TPersistent& Instance, const TPropValue& Value, TReadContext& Context)>
        Write;
    std::function<TPersistent*(TPersistent& Instance)> Object;
};

using TPropList = std::vector<TPropInfo>;

class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// An object with published properties. GetPublished lists them in the order the
// class publishes them: the ancestors' first, then the class's own.
class TPersistent : public TObject
{
public:
    virtual void GetPublished(TPropList& List);
    // What a form description may record for the object, in the order it is applied: its
    // published properties and, where a class adds them, values no class publishes.
    virtual void GetRecorded(TPropList& List) { GetPublished(List); }
};

// Helpers to write property tables: the lambda receives the instance as its own class.
template <class T, class F> TPropInfo MakeProp(const char* Name, F Apply)
{
    TPropInfo info;
    info.Name = Name;
    info.Write = [Apply](TPersistent& Instance, const TPropValue& Value, TReadContext& Context) {
        if constexpr (std::is_invocable_v<F, T&, const TPropValue&, TReadContext&>)
            Apply(static_cast<T&>(Instance), Value, Context);
        else
            Apply(static_cast<T&>(Instance), Value);
    };
    return info;
}

template <class T, class F> TPropInfo MakeObjectProp(const char* Name, F Get)
{
    TPropInfo info;
    info.Name = Name;
    info.Object = [Get](TPersistent& Instance) -> TPersistent* {
        return Get(static_cast<T&>(Instance));
    };
    return info;
}
