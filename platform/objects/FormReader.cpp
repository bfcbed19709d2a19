/*
 * Builds a tree of components from a textual form description in two passes. Parser first turns
 * the whole text into TFormObject nodes, so a syntax error is raised before any component is
 * created. Reader then walks the nodes: it applies an object's properties, creates each child
 * through the factory registered for its class, and reads the child the same way. Classes must
 * therefore be registered before a description that names them is read. Loaded() comes last, on
 * the root and then on the children in order of creation.
 */
#include "platform/FormReader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <QFile>

namespace {

// The map is built on first use, so a static initialiser in another source file can register a
// class whatever the order of initialisation.
std::map<std::string, TComponentFactory>& Registry()
{
    static std::map<std::string, TComponentFactory> registry;
    return registry;
}

// ---- parsing ------------------------------------------------------------------------------

class Parser
{
public:
    Parser(std::string_view Text, const std::string& Source) : FText(Text), FSource(Source) {}

    TFormObject ParseRoot()
    {
        SkipSpace();
        TFormObject root = ParseObject();
        SkipSpace();
        // Only white space may follow the root object; a second root object is refused here.
        if (FPos < FText.size())
            Fail(FLine, "text after the final 'end'");
        return root;
    }

private:
    [[noreturn]] void Fail(int Line, const std::string& What) const
    {
        throw EReadError(FSource + ":" + std::to_string(Line) + ": " + What);
    }

    void SkipSpace()
    {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '\n') {
                // This is the only place that counts lines. It stays exact because newlines are
                // passed nowhere else: a string may not contain one, and the other tokens stop
                // before it.
                ++FLine;
                ++FPos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++FPos;
            } else {
                break;
            }
        }
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    // The '\0' at the end matches no character the parser looks for, so callers can test the next
    // character without checking for the end first.
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

    static bool IdentStart(char C)
    {
        // isalpha and its relatives are undefined for negative values, which a byte above 127 has
        // where char is signed; hence the cast.
        return std::isalpha(static_cast<unsigned char>(C)) || C == '_';
    }
    static bool IdentChar(char C)
    {
        return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
    }

    // Skips space before the identifier but not after it, so the caller sees the very next
    // character.
    std::string Ident()
    {
        SkipSpace();
        if (!IdentStart(Peek()))
            Fail(FLine, "identifier expected");
        const size_t start = FPos;
        while (!AtEnd() && IdentChar(Peek()))
            ++FPos;
        return std::string(FText.substr(start, FPos - start));
    }

    void Expect(char C)
    {
        SkipSpace();
        if (Peek() != C)
            Fail(FLine, std::string("'") + C + "' expected");
        ++FPos;
    }

    TFormObject ParseObject()
    {
        TFormObject obj;
        // Both callers have skipped white space already, so this is the line of the word 'object'
        // itself.
        obj.Line = FLine;
        if (Ident() != "object")
            Fail(obj.Line, "'object' expected");
        obj.Name = Ident();
        Expect(':');
        obj.ClassName = Ident();
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail(FLine, "'end' of object '" + obj.Name + "' missing");
            // Remembered before the name is read, because the value may run over several lines.
            const int line = FLine;
            const size_t mark = FPos;
            const std::string word = Ident();
            // 'end' and 'object' are taken as keywords before anything else, so neither can be the
            // name of a property.
            if (word == "end")
                return obj;
            if (word == "object") {
                // Steps back so that ParseObject finds the keyword it expects. FLine needs no
                // reset, as an identifier contains no newline.
                FPos = mark;
                obj.Children.push_back(ParseObject());
                continue;
            }
            TFormObject::Property prop;
            prop.Path.push_back(word);
            // "Font.Size" becomes the path {"Font", "Size"}. The dot must follow the name
            // directly, though space after the dot is accepted.
            while (Peek() == '.') {
                ++FPos;
                prop.Path.push_back(Ident());
            }
            Expect('=');
            prop.Value = ParseValue();
            prop.Value.Line = line;
            obj.Properties.push_back(std::move(prop));
        }
    }

    // The first character alone decides the kind of value. Line is left for the caller to set.
    TPropValue ParseValue()
    {
        SkipSpace();
        TPropValue v;
        const char c = Peek();
        if (c == '\'' || c == '#') {
            v.ValueKind = TPropValue::Kind::String;
            v.Str = ParseString();
        } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
            v.ValueKind = TPropValue::Kind::Integer;
            v.Int = ParseInteger();
        } else if (c == '[') {
            v.ValueKind = TPropValue::Kind::Set;
            ++FPos;
            SkipSpace();
            // "[]" is the empty set. After a comma another identifier is required, so "[a,]"
            // fails.
            if (Peek() != ']') {
                for (;;) {
                    v.Items.push_back(Ident());
                    SkipSpace();
                    if (Peek() == ',') {
                        ++FPos;
                        continue;
                    }
                    break;
                }
            }
            Expect(']');
        } else if (c == '{') {
            v.ValueKind = TPropValue::Kind::Binary;
            v.Data = ParseBinary();
        } else if (IdentStart(c)) {
            v.ValueKind = TPropValue::Kind::Ident;
            v.Str = Ident();
        } else {
            Fail(FLine, "value expected");
        }
        return v;
    }

    int64_t ParseInteger()
    {
        const int line = FLine;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = Peek() == '-';
            ++FPos;
        }
        if (!std::isdigit(static_cast<unsigned char>(Peek())))
            Fail(line, "number expected");
        int64_t value = 0;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (Peek() - '0');
            // Checked after each digit, so value is at most ten times 2^40 plus 9 when it is
            // tested, and the int64_t cannot overflow.
            if (value > (int64_t(1) << 40))
                Fail(line, "number too large");
            ++FPos;
        }
        // Refuses "12ab" and "1.5" here; otherwise the rest would be read as the start of the next
        // property.
        if (IdentChar(Peek()) || Peek() == '.')
            Fail(line, "malformed number");
        return negative ? -value : value;
    }

    // Joins quoted pieces and character codes that stand side by side, and goes on after a '+',
    // also on another line. 'It''s'#33 + 'x' gives It's!x.
    std::string ParseString()
    {
        std::string s;
        for (;;) {
            SkipSpace();
            bool any = false;
            while (Peek() == '\'' || Peek() == '#') {
                any = true;
                if (Peek() == '\'') {
                    ++FPos;
                    for (;;) {
                        if (AtEnd() || Peek() == '\n')
                            Fail(FLine, "unterminated string");
                        const char ch = FText[FPos++];
                        if (ch == '\'') {
                            // Two quotes in a row stand for one quote in the text; a single one
                            // ends the piece.
                            if (Peek() == '\'') {
                                s += '\'';
                                ++FPos;
                                continue;
                            }
                            break;
                        }
                        s += ch;
                    }
                } else {
                    ++FPos;
                    if (!std::isdigit(static_cast<unsigned char>(Peek())))
                        Fail(FLine, "character code expected after '#'");
                    int code = 0;
                    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
                        code = code * 10 + (Peek() - '0');
                        ++FPos;
                        // Testing inside the loop keeps code at 2559 or less, so a long run of
                        // digits cannot overflow it.
                        if (code > 255)
                            Fail(FLine, "character code above 255");
                    }
                    s += static_cast<char>(code);
                }
            }
            // Reached with nothing read when a '+' has no string after it.
            if (!any)
                Fail(FLine, "string expected");
            SkipSpace();
            if (Peek() != '+')
                return s;
            ++FPos;
        }
    }

    std::vector<uint8_t> ParseBinary()
    {
        const int line = FLine;
        ++FPos; // '{'
        std::vector<uint8_t> data;
        // Holds the first digit of a pair, or -1 between pairs. For "4F" it becomes 4, and then 4
        // * 16 + 15 = 79 is stored. White space may split a pair.
        int pending = -1;
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail(line, "'}' missing");
            const char c = FText[FPos++];
            if (c == '}')
                break;
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                Fail(FLine, "hexadecimal digit expected");
            if (pending < 0) {
                pending = digit;
            } else {
                data.push_back(static_cast<uint8_t>(pending * 16 + digit));
                pending = -1;
            }
        }
        if (pending >= 0)
            Fail(line, "odd number of hexadecimal digits");
        return data;
    }

    // A view, not a copy: the text must outlive the parser.
    std::string_view FText;
    std::string FSource;
    size_t FPos = 0;
    int FLine = 1;
};

// ---- applying -----------------------------------------------------------------------------

class Reader
{
public:
    Reader(TComponent* Root, const std::string& Source) : FSource(Source) { FContext.Root = Root; }

    void ReadObject(TComponent* Instance, const TFormObject& Node)
    {
        // Properties come before children, so a child is created when its parent already has its
        // recorded values.
        ApplyProperties(*Instance, Node.Properties, Node);
        for (const TFormObject& child : Node.Children)
            CreateChild(Instance, child);
    }

    // In order of creation, a parent before its children; the caller goes through it to call
    // Loaded().
    std::vector<TComponent*> Created;

private:
    [[noreturn]] void Fail(int Line, const TFormObject& Node, const std::string& What) const
    {
        throw EReadError(FSource + ":" + std::to_string(Line) + ": " + Node.ClassName + " '" +
                         Node.Name + "': " + What);
    }

    static std::string Joined(const std::vector<std::string>& Path)
    {
        std::string s;
        for (const std::string& p : Path)
            s += (s.empty() ? "" : ".") + p;
        return s;
    }

    void ApplyProperties(TPersistent& Instance, const std::vector<TFormObject::Property>& Props,
                         const TFormObject& Node)
    {
        // Each value goes where its class publishes it, in that order; values of one
        // class property ("Font.") keep the order of the sub-object's own list.
        struct Item
        {
            // Vectors compare name by name: with Font at place 4 and Size at place 1 of the font's
            // list, "Font.Size" ranks {4, 1}, after {3} and before {5}.
            std::vector<size_t> Rank;
            const TFormObject::Property* Prop;
        };
        std::vector<Item> items;
        std::set<std::string> seen;
        for (const auto& p : Props) {
            const std::string name = Joined(p.Path);
            if (!seen.insert(name).second)
                Fail(p.Value.Line, Node, "property '" + name + "' given twice");
            // Resolving every property here also finds an unknown name before any value of this
            // object is written. The stored pointer stays valid because Props is not changed.
            items.push_back({Resolve(Instance, p, Node).Rank, &p});
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.Rank < b.Rank; });
        for (const Item& item : items)
            Apply(Instance, *item.Prop, Node);
    }

    // Where a property's path leads from Instance: the place of each of its names in the
    // list of the object it is looked up in, the object that receives the value and the
    // property that writes it.
    struct TResolved
    {
        std::vector<size_t> Rank;
        TPersistent* Target = nullptr;
        TPropInfo Prop;
    };

    TResolved Resolve(TPersistent& Instance, const TFormObject::Property& P,
                      const TFormObject& Node) const
    {
        TResolved r;
        r.Target = &Instance;
        for (size_t i = 0; i < P.Path.size(); ++i) {
            TPropList list;
            // Each name is looked up in the list of the object reached so far, so the second name
            // of a path is searched in the sub-object.
            r.Target->GetRecorded(list);
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const TPropInfo& info) { return info.Name == P.Path[i]; });
            if (it == list.end())
                Fail(P.Value.Line, Node, "unknown property '" + Joined(P.Path) + "'");
            r.Rank.push_back(static_cast<size_t>(it - list.begin()));
            const bool last = i + 1 == P.Path.size();
            // A property without a writer can only lead on to a sub-object and cannot end a path.
            if (last && !it->Write)
                Fail(P.Value.Line, Node, "property '" + Joined(P.Path) + "' takes sub-properties");
            if (last) {
                r.Prop = std::move(*it);
            } else {
                if (!it->Object)
                    Fail(P.Value.Line, Node,
                         "property '" + P.Path[i] + "' has no sub-property '" + P.Path[i + 1] +
                             "'");
                r.Target = it->Object(*r.Target);
            }
        }
        return r;
    }

    void Apply(TPersistent& Instance, const TFormObject::Property& P, const TFormObject& Node)
    {
        // Resolved again at the time of writing, so the target is the sub-object as the earlier
        // writes left it.
        const TResolved r = Resolve(Instance, P, Node);
        try {
            r.Prop.Write(*r.Target, P.Value, FContext);
        } catch (const EReadError& e) {
            // Adds the source, line, object and property to an error that started in the
            // property's own writer.
            Fail(P.Value.Line, Node, "property '" + Joined(P.Path) + "': " + e.what());
        }
    }

    void CreateChild(TComponent* Parent, const TFormObject& Node)
    {
        const auto& registry = Registry();
        auto cls = registry.find(Node.ClassName);
        if (cls == registry.end())
            Fail(Node.Line, Node, "class " + Node.ClassName + " is not registered");
        // One set serves the whole read, so names must be unique among all the created components,
        // not just within one parent.
        if (!FNames.insert(Node.Name).second)
            Fail(Node.Line, Node, "a component named '" + Node.Name + "' exists already");
        // The factory gets the root whatever the depth; the nesting is passed on by
        // SetParentComponent below.
        TComponent* instance = cls->second(FContext.Root);
        // Set before any recorded value is applied, and it holds until Loaded() is called after
        // the whole tree is read.
        instance->SetLoading(true);
        instance->SetName(Node.Name);
        Created.push_back(instance);
        try {
            instance->SetParentComponent(Parent);
        } catch (const EReadError& e) {
            Fail(Node.Line, Node, e.what());
        }
        // A name without a published field passes. The field is set before the component's
        // properties and children are read.
        if (!FContext.Root->SetFieldByName(Node.Name, instance))
            Fail(Node.Line, Node, "the field '" + Node.Name + "' is of another class");
        ReadObject(instance, Node);
    }

    std::string FSource;
    TReadContext FContext;
    std::set<std::string> FNames;
};

} // namespace

void RegisterComponentClass(const std::string& Name, TComponentFactory Factory)
{
    // Registering a name again replaces its earlier factory.
    Registry()[Name] = std::move(Factory);
}

TFormObject ParseFormDescription(std::string_view Text, const std::string& Source)
{
    return Parser(Text, Source).ParseRoot();
}

void ReadComponentDescription(TComponent* Root, const std::string& RootClass, std::string_view Text,
                              const std::string& Source)
{
    const TFormObject root = ParseFormDescription(Text, Source);
    // Checked before Root is touched, so a description of another class leaves it unchanged.
    if (root.ClassName != RootClass)
        throw EReadError(Source + ":" + std::to_string(root.Line) + ": the root object is a " +
                         root.ClassName + ", not a " + RootClass);
    Root->SetName(root.Name);
    Root->SetLoading(true);
    Reader reader(Root, Source);
    // An error raised in here passes straight to the caller, and then no Loaded() is called.
    reader.ReadObject(Root, root);
    Root->Loaded();
    for (TComponent* c : reader.Created)
        c->Loaded();
}

std::string EmbeddedFormDescription(const std::string& Resource)
{
    QFile file(QString::fromStdString(Resource));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("form description " + Resource + " not found");
    const QByteArray text = file.readAll();
    // The explicit size keeps zero bytes in the text, and the copy outlives the local array.
    return {text.constData(), static_cast<size_t>(text.size())};
}
