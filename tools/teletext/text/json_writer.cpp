// The JSON writer's punctuation.
#include "tools/teletext/text/json_writer.h"

#include <string>

#include "tools/teletext/text/json_text.h"

namespace ttx::tool {

// Keeps a stack of the open objects and arrays, each with its layout and item count, and derives
// separators from the innermost. Values go through BeforeValue, which leaves the separator to
// BeforeItem unless Key has already written it. Key, End and BreakLine need an open level.
JsonWriter::JsonWriter(std::ostream& out, int indentWidth) : stream(out), indent(indentWidth) {}

void JsonWriter::BeginObject(JsonLayout layout) { Begin(layout, '{', '}'); }

void JsonWriter::BeginArray(JsonLayout layout) { Begin(layout, '[', ']'); }

void JsonWriter::ContinueArray(JsonLayout layout, std::size_t itemsBefore) {
    // Writes nothing; a count above 0 makes the next item start with a comma.
    levels.push_back({layout, ']', itemsBefore});
}

void JsonWriter::Begin(JsonLayout layout, char open, char close) {
    BeforeValue();
    stream << open;
    levels.push_back({layout, close});
}

void JsonWriter::End() {
    const Level level = levels.back();
    levels.pop_back();
    // The level is already popped, so the bracket is indented one step less than the items.
    if (level.breakLine || (level.layout == JsonLayout::lines && level.items > 0)) {
        NewLine(levels.size());
    }
    stream << level.close;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeItem();
    stream << JsonString(name) << (levels.back().layout == JsonLayout::compact ? ":" : ": ");
    afterKey = true;
    return *this;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    stream << JsonString(text);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    stream << (value ? "true" : "false");
}

void JsonWriter::Null() {
    BeforeValue();
    stream << "null";
}

void JsonWriter::Number(double value) {
    BeforeValue();
    stream << value;
}

void JsonWriter::RawNumber(std::string_view digits) {
    BeforeValue();
    stream << digits;
}

void JsonWriter::BreakLine() { levels.back().breakLine = true; }

void JsonWriter::BeforeValue() {
    // The name was counted as the item, so its value adds neither a comma nor a count.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!levels.empty()) BeforeItem();
}

void JsonWriter::BeforeItem() {
    Level& level = levels.back();
    if (level.items > 0) stream << ',';
    if (level.breakLine || level.layout == JsonLayout::lines) {
        NewLine(levels.size());
    } else if (level.items > 0 && level.layout == JsonLayout::spaced) {
        stream << ' ';
    }
    // A requested break serves one item only; left set, it would also break before the next.
    level.breakLine = false;
    ++level.items;
}

void JsonWriter::NewLine(std::size_t depth) {
    stream << '\n' << std::string(depth * static_cast<std::size_t>(indent), ' ');
}

}  // namespace ttx::tool
