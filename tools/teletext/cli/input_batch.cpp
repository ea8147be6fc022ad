// Running a command once per input of several.
#include "tools/teletext/cli/input_batch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

#include "tools/teletext/input/udp_address.h"
#include "tools/teletext/output/batch_progress.h"
#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/system/stop_signal.h"

namespace ttx::tool {
namespace {

// Turns a command body that handles one input into one that handles several, choosing at run time
// between a direct call and a loop. A single input goes straight to the body; several are first
// checked for outputs that would collide or cannot share standard output, then run in turn. Each
// run gets its own output name by expanding a field in the pattern. The loop brackets standard
// output with a hold and a release, sets the subject of messages around each input, and gathers
// failures into one closing message and the highest exit code.
constexpr char nameField[] = "{name}";

// A missing -o and "-" mean the same here. A command that writes a folder is never counted, even
// though its reports go to standard output.
bool ToStdout(const std::optional<std::string>& output, const BatchCommand& command) {
    return !command.writesFolder && (!output || *output == "-");
}

// An -o for the messages, with {name} as the command would take it.
std::string ExampleOutput(const std::string& format, const BatchCommand& command) {
    if (command.writesFolder) return "out/{name}";
    // The text format gets the usual extension, out/{name}.txt; others use their own name, as in
    // out/{name}.json.
    return "out/{name}." + (format == "text" ? std::string("txt") : format);
}

// text in lines of up to 78 columns, as the commands' own footers are.
std::string Wrapped(const std::string& text) {
    // Builds the lines word by word. lineStart is where the current line begins within lines, so
    // lines.size() - lineStart is its length so far.
    std::string lines;
    std::size_t lineStart = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos) end = text.size();
        const bool first = lines.size() == lineStart;
        // The 1 is the space before the word: on a line of 70 columns a word of 7 still fits (78),
        // one of 8 moves to the next line. The first word of a line is never moved, so a word
        // longer than 78 stands unbroken on its own line.
        if (!first && end - from + lines.size() - lineStart + 1 > 78) {
            lines += '\n';
            lineStart = lines.size();
        } else if (!first) {
            lines += ' ';
        }
        lines += text.substr(from, end - from);
        // Skips the space; after the last word this passes the end of text and the loop stops.
        from = end + 1;
    }
    return lines;
}

// What the help of a command that takes several inputs adds to its own.
std::string BatchFooter(const BatchCommand& command) {
    std::string text = command.writesFolder
                           ? "Several INPUTs are read one after another, each into the folder "
                             "that -o names with {name}, "
                           : "Several INPUTs are read one after another. -o then names each "
                             "one's output with {name}, ";
    text += "the input's name without its extension (a/b.ts: b; - is stdin). ";
    if (command.writesFolder) {
        text += "Their reports follow one another on standard output.";
    } else if (command.stdoutFormats.empty()) {
        text +=
            "Subtitle files of several inputs cannot follow one another on standard output, "
            "where a reader takes them as one: they need -o.";
    } else {
        text +=
            "Without -o, the text of each follows the one before on standard output under a "
            "line \"==> INPUT <==\", as head writes; JSON, one document per input, needs -o.";
    }
    text +=
        " A failed input does not stop the others: its messages name it, and the last one "
        "names every input that failed. The exit code is the highest of the inputs': 0 when "
        "all succeeded, 1 when any failed.";
    return "\n\n" + Wrapped(text);
}

// A line between the outputs on standard output, as head writes it between
// files: a reader splits the stream there.
bool WriteHeader(std::size_t index, const std::string& input) {
    // The blank line separates this header from the output before it, so the first header goes
    // without one.
    const std::string line = (index == 0 ? "" : "\n") + std::string("==> ") + input + " <==\n";
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
}

std::optional<std::string> Expanded(const std::optional<std::string>& output,
                                    const std::string& input) {
    // A missing -o stays missing, which lets the command keep its own default; "-" holds no {name}
    // and passes through unchanged.
    if (!output) return output;
    return ExpandName(*output, InputName(input));
}

int RunEach(const std::vector<std::string>& inputs, const std::optional<std::string>& output,
            const BatchCommand& command) {
    const bool toStdout = ToStdout(output, command);
    // Held before the first run and released after the last, because all the runs share this one
    // stream.
    if (toStdout) OutputFile::HoldStdout();
    BatchProgress progress(inputs.size(), BatchProgressWanted(toStdout || command.writesFolder));
    int worst = exitSuccess;
    std::string failed;
    std::size_t failures = 0;
    for (std::size_t index = 0; index < inputs.size(); ++index) {
        const std::string& input = inputs[index];
        // Ctrl-C ends the run, not the input alone: the one it stopped has
        // finished its output, and the rest are left as they are.
        if (StopRequested()) {
            Warn("stopped: " + std::to_string(inputs.size() - index) + " of " +
                 std::to_string(inputs.size()) + " inputs left unread, from " + input);
            break;
        }
        progress.Start(index, input);
        // Set before the header is written, so that a failure there names the input as well. It is
        // cleared after the run because the closing message speaks for all inputs.
        SetSubject(input);
        int code = exitSuccess;
        if (toStdout && !WriteHeader(index, input)) {
            code = Fail(exitBadInput, "cannot write standard output");
        } else {
            code = command.run(input, Expanded(output, input));
        }
        SetSubject({});
        if (code == exitSuccess) continue;
        worst = std::max(worst, code);
        // The postfix increment counts the failure and tells whether it is the first, which takes
        // no comma: "a.ts, b.ts".
        failed += (failures++ == 0 ? "" : ", ") + input;
    }
    progress.Clear();
    // A failed release raises the code to at least 1 but never lowers a higher one from the runs.
    if (toStdout && OutputFile::ReleaseStdout() != exitSuccess) worst = std::max(worst, 1);
    if (failures == 0) return worst;
    return Fail(worst, std::to_string(failures) + " of " + std::to_string(inputs.size()) +
                           (inputs.size() == 1 ? " input" : " inputs") + " failed: " + failed);
}

int RunInputs(const std::vector<std::string>& inputs, const BatchCommand& command) {
    std::optional<std::string> output;
    // The option's count tells a given -o from the default stored in the command's own options.
    if (command.output->count() > 0) output = command.output->as<std::string>();
    const std::string format = command.format != nullptr ? *command.format : std::string();
    // One input runs as it always has, with its own messages and exit code.
    if (inputs.size() == 1) return command.run(inputs.front(), Expanded(output, inputs.front()));
    if (const std::string error = BatchUsageError(inputs, output, format, command);
        !error.empty()) {
        return Fail(exitUsage, error);
    }
    return RunEach(inputs, output, command);
}

}  // namespace

std::shared_ptr<std::vector<std::string>> AddInputsOptions(CLI::App& app, InputOptions& options,
                                                           DurationClock clock) {
    // Shared between the parser, which fills it, and the closure made by BatchOf, which reads it
    // after this function has returned.
    auto inputs = std::make_shared<std::vector<std::string>>();
    AddInputOptions(app, options, clock, inputs.get());
    return inputs;
}

Command BatchOf(CLI::App* app, std::shared_ptr<std::vector<std::string>> inputs,
                BatchCommand command) {
    // Appends to the footer already set, so the command must have been given its own footer before
    // this call.
    app->footer(app->get_footer() + BatchFooter(command));
    return {app, [inputs, command] { return RunInputs(*inputs, command); }};
}

std::string InputName(const std::string& input) {
    if (input == "-") return "stdin";
    // Only the last extension goes: a/b.part.ts gives b.part.
    if (!IsUdpUrl(input)) return std::filesystem::path(input).stem().string();
    // udp://@:5000?pkt_size=1316: udp-5000, a name that any file system takes.
    std::string name;
    // The query is cut first; without a '?' find gives npos and the whole address is read. A run
    // of punctuation adds one dash at most, so "://@:" in the example becomes the single dash
    // between udp and 5000, and none is put at the start.
    for (const char c : input.substr(0, input.find('?'))) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold
        // for bytes above 127.
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.';
        if (kept) {
            name += c;
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    // Punctuation at the end, such as a closing slash, would otherwise leave a dash there.
    if (!name.empty() && name.back() == '-') name.pop_back();
    return name;
}

std::string ExpandName(std::string pattern, const std::string& name) {
    const std::string field = nameField;
    // The search resumes after the inserted name, so an input whose own name contains {name} is
    // not expanded again and the loop always ends.
    for (auto at = pattern.find(field); at != std::string::npos;
         at = pattern.find(field, at + name.size())) {
        pattern.replace(at, field.size(), name);
    }
    return pattern;
}

std::string BatchUsageError(const std::vector<std::string>& inputs,
                            const std::optional<std::string>& output, const std::string& format,
                            const BatchCommand& command) {
    const std::string count = std::to_string(inputs.size()) + " inputs";
    const std::string example = " as in -o '" + ExampleOutput(format, command) + "'";
    if (ToStdout(output, command)) {
        // A command with no such formats, as for subtitle files, is refused here whatever its
        // format.
        if (std::find(command.stdoutFormats.begin(), command.stdoutFormats.end(), format) !=
            command.stdoutFormats.end()) {
            return {};
        }
        std::string shown = format;
        std::transform(shown.begin(), shown.end(), shown.begin(),
                       [](char c) { return static_cast<char>(std::toupper(c)); });
        return count + " cannot share standard output as " + shown +
               ", which a reader takes as one document: give each its file with {name}," + example;
    }
    // The output has a value here: without one, only a folder command gets past the check above,
    // and html makes its -o required.
    if (output->find(nameField) == std::string::npos) {
        return count + " would write one " + (command.writesFolder ? "folder" : "file") +
               ": -o needs {name}, the input's name without its extension," + example;
    }
    std::map<std::string, std::string> named;
    for (const std::string& input : inputs) {
        // On a duplicate, emplace leaves the first entry in place, so seen->second is the earlier
        // input. Folders do not count: a/x.ts and b/x.ts both give x and are refused before either
        // is run.
        const auto [seen, added] = named.emplace(InputName(input), input);
        if (!added) {
            return seen->second + " and " + input + " both give {name} '" + seen->first +
                   "': the second's output would replace the first's";
        }
    }
    return {};
}

}  // namespace ttx::tool
