// teletext html: every stored page and subpage drawn as an HTML file from
// its 1200 cells, with an index that links them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/input_batch.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/pages/html_index.h"
#include "tools/teletext/pages/html_page.h"
#include "tools/teletext/pages/page_drawing.h"

namespace ttx::tool {
namespace {

// Surveys the input, plays the chosen channel while collecting how pages were received, then lays
// out every stored page and writes the files. Two parallel vectors, the page entries and their
// layouts, carry the result from the played session to the writing step and must stay in the same
// order. The session has to be running while cells are read and is stopped before any file is
// written. The index comes last, so it is written only when every page it links was.
constexpr char summary[] = "every received page as an HTML file";
constexpr char footer[] =
    "Plays the stream through the module and writes every page and subpage it\n"
    "received as a self-contained HTML file drawn from the page's cells: DIR/NNN.html\n"
    "for a page's first subpage, DIR/NNN-SS.html for each further one, and\n"
    "DIR/index.html, which links them all. A cell is 12 x 20 pixels, the page 480 x\n"
    "500.";

struct HtmlOptions {
    PlayOptions play;
    std::string folder;
};

// Closes before testing the stream, so text that fails to leave the buffer at close counts as a
// failure too. A file that could not be opened also ends as false. Binary mode keeps line ends as
// they are in text.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// The pages the module stored, each laid out as it was last on screen, with
// its file named; the module is stopped after. False after it said why not.
bool TakePages(Session& session, const ShownReceptions& receptions, PageDrawing& drawing,
               std::vector<ExportedPage>& pages, std::vector<PageLayout>& layouts) {
    // The key packs both numbers in decimal, the subpage in the last two digits: 88802 splits into
    // page 888 (88802 / 100) and subpage 2 (88802 % 100).
    for (const auto& [code, arrival] : session.host->Events().Arrivals()) {
        ExportedPage& entry = pages.emplace_back();
        entry.page = static_cast<std::int32_t>(code / 100);
        entry.subpage = static_cast<std::int32_t>(code % 100);
        entry.received = arrival.count;
    }
    // Each way out of this function stops the host first, the failures as well as the success at
    // the end, so the caller never has to.
    if (pages.empty()) {
        session.host->Stop();
        Fail(exitBadInput, "no page was received");
        return false;
    }
    // Names are given once the list is complete, since a page's first subpage is named differently
    // from its further ones.
    NameFiles(pages);
    // Adds exactly one layout per entry, in order; RunHtml relies on layouts[index] belonging to
    // pages[index].
    for (ExportedPage& entry : pages) {
        std::array<std::uint16_t, 1200> cells{};
        if (!session.host->GetPage(entry.page, entry.subpage, cells.data())) {
            session.host->Stop();
            Fail(exitBadInput, "page " + std::to_string(entry.page) + "." +
                                   std::to_string(entry.subpage) +
                                   " was announced but is not stored");
            return false;
        }
        // Stored before the caption and the Fastext row are made, because both are derived from
        // layouts.back(), which must already be this page's layout.
        layouts.push_back(
            drawing.Draw(cells, entry.page, receptions.Find(entry.page, entry.subpage)));
        entry.caption = PageCaption(layouts.back());
        entry.fastext = MakeFastextRow(ReadFastextLinks(cells, entry.page), layouts.back());
    }
    session.host->Stop();
    return true;
}

int RunHtml(const HtmlOptions& options) {
    Session session;
    ShownReceptions receptions;
    Survey survey;
    // The survey comes first because PlayChannel takes its result. A code other than success is
    // passed on as it is, with no message added here.
    if (const int code = SurveySession(options.play, survey); code != exitSuccess) return code;
    if (const int code =
            PlayChannel(options.play, survey, ChannelOptionsOf(options.play, false), session,
                        [&receptions](std::span<const std::uint8_t> pes) { receptions.Feed(pes); });
        code != exitSuccess) {
        return code;
    }
    std::vector<ExportedPage> pages;
    std::vector<PageLayout> layouts;
    // Made after playing, since PageLetters takes the session that was played as well as the
    // options.
    PageDrawing drawing(PageLetters(options.play, session));
    if (!TakePages(session, receptions, drawing, pages, layouts)) return exitBadInput;

    std::error_code error;
    const std::filesystem::path folder(options.folder);
    // The error code is tested instead of the return value, because create_directories also
    // returns false when the folder already exists, which is fine here.
    std::filesystem::create_directories(folder, error);
    if (error)
        return Fail(exitBadInput, "cannot create " + options.folder + ": " + error.message());
    // The first page that cannot be written ends the run; files written before it stay in the
    // folder, and the index is not written.
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const std::filesystem::path path = folder / pages[index].file;
        if (!WriteFile(path, PageHtml(layouts[index], NavigationFor(pages, index)))) {
            return Fail(exitBadInput, "cannot write " + path.string());
        }
    }
    const std::string recording =
        std::filesystem::path(options.play.input.input).filename().string();
    if (!WriteFile(folder / "index.html", IndexHtml(pages, recording))) {
        return Fail(exitBadInput, "cannot write " + (folder / "index.html").string());
    }
    std::cout << pages.size() << " subpages written to " << (folder / "index.html").string()
              << '\n';
    return exitSuccess;
}

}  // namespace

Command AddHtmlCommand(CLI::App& tool) {
    auto options = std::make_shared<HtmlOptions>();
    CLI::App* command = AddSubcommand(tool, "html", summary, footer);
    const auto inputs = AddInputsOptions(*command, options->play.input);
    CLI::Option* folder =
        command
            ->add_option("-o,--output", options->folder,
                         "the folder to write into; with several inputs, {name} in it")
            ->type_name("DIR")
            ->required();
    AddChannelOptions(*command, options->play);
    // With no format and writesFolder set, the batch never treats this command's -o as standard
    // output. On each run the expanded folder replaces the pattern the parser stored: -o
    // out/{name} with a/b.ts writes into out/b.
    return BatchOf(
        command, inputs,
        {.output = folder,
         .format = nullptr,
         .stdoutFormats = {},
         .writesFolder = true,
         .run = [options](const std::string& input, const std::optional<std::string>& output) {
             options->play.input.input = input;
             if (output) options->folder = *output;
             return RunHtml(*options);
         }});
}

}  // namespace ttx::tool
