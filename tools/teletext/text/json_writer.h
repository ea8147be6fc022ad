// A JSON writer (RFC 8259) that owns the punctuation: the commas between
// items, the colon after a name, the brackets and the strings' escapes. Its
// callers say what goes out and how each object or array is laid out, and
// never track a separator of their own.
#pragma once

#include <concepts>
#include <ostream>
#include <string_view>
#include <vector>

namespace ttx::tool {

// How an object or array lays out its items.
enum class JsonLayout {
    compact,  // {"a":1,"b":[1,2]}
    spaced,   // {"a": 1, "b": [1, 2]}
    lines,    // each item on a line of its own, indented by its depth; [] when empty
};

class JsonWriter {
  public:
    // indentWidth: spaces for each depth of a line break.
    explicit JsonWriter(std::ostream& out, int indentWidth = 2);

    void BeginObject(JsonLayout layout);
    void BeginArray(JsonLayout layout);
    // Inside an array whose opening and first itemsBefore items went out
    // before, from another writer: what comes next goes on as if this one
    // had written them, for a document written in parts.
    void ContinueArray(JsonLayout layout, std::size_t itemsBefore);
    // Closes the innermost object or array.
    void End();

    // The name of the object member whose value comes next.
    JsonWriter& Key(std::string_view name);

    // UTF-8 text, quoted and escaped as JsonString does.
    void String(std::string_view text);
    void Bool(bool value);
    void Null();
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) void Number(Integer value) {
        BeforeValue();
        stream << +value;
    }
    // As the stream writes a double by default: six significant digits.
    void Number(double value);
    // A number the caller has put in decimal text, such as "1.040".
    void RawNumber(std::string_view digits);

    // Starts a new line, indented to the depth, before the next item of the
    // innermost object or array or before its close, whatever its layout.
    void BreakLine();

  private:
    struct Level {
        JsonLayout layout;
        char close;
        std::size_t items = 0;
        bool breakLine = false;
    };

    void Begin(JsonLayout layout, char open, char close);
    // Before a value: the separator after the item before it, unless it
    // follows its name.
    void BeforeValue();
    void BeforeItem();
    void NewLine(std::size_t depth);

    std::ostream& stream;
    int indent;
    std::vector<Level> levels;
    bool afterKey = false;
};

}  // namespace ttx::tool
