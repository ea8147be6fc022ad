// The turn of channel changes and the changes that wait for the end of the
// calling thread's own.
#include "host/channel_changes.h"

#include "host/module_context.h"

namespace ttx {
namespace {

// Changes asked for by the thread whose change runs, from inside a message
// it handled meanwhile. A host nests them seldom and never deeply; should
// more come, the newest takes the last place, since each change settles the
// state on its own.
constexpr int maxNested = 4;
ChannelChange nested[maxNested];  // guarded by the turn
int nestedCount = 0;              // guarded by the turn

void Apply(const ChannelChange& change) {
    TeletextParser& parser = Parser();
    switch (change.kind) {
        case ChannelChange::Kind::stop:
            parser.CloseFilter();
            break;
        case ChannelChange::Kind::noChannel:
            parser.ClearChannel();
            parser.CloseFilter();
            break;
        case ChannelChange::Kind::channel:
            parser.ClearChannel();
            parser.SetChannel(change.pid, change.subtitlePage, change.language);
            break;
    }
}

void Defer(const ChannelChange& change) {
    if (nestedCount == maxNested) {
        nested[maxNested - 1] = change;
        return;
    }
    nested[nestedCount++] = change;
}

bool TakeNested(ChannelChange& change) {
    if (nestedCount == 0) return false;
    change = nested[0];
    for (int i = 1; i < nestedCount; ++i) nested[i - 1] = nested[i];
    --nestedCount;
    return true;
}

}  // namespace

void RunChannelChange(const ChannelChange& change) {
    if (ChannelTurnHeldHere()) {
        Defer(change);
        return;
    }
    // A host window thread that changes the channel from its handler of the
    // worker's subtitle text would wait for a change that waits for the
    // worker, which waits for the handler: the worker is let go first.
    EnterChannelTurn();
    Apply(change);
    ChannelChange next;
    while (TakeNested(next)) Apply(next);
    LeaveChannelTurn();
}

}  // namespace ttx
