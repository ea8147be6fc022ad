// libzvbi's demultiplexer and decoder behind one object, used as the library
// documents them: each PES fed to vbi_dvb_demux_feed, each frame of sliced
// lines handed to vbi_decode with its time stamp.
#include "bench/zvbi_decoder.h"

#include <vector>

namespace ttx::bench {

ZvbiDecoder::ZvbiDecoder(bool decodePages)
    : decode(decodePages),
      decoder(vbi_decoder_new()),
      demux(vbi_dvb_pes_demux_new(&OnSliced, this)) {
    vbi_event_handler_register(decoder, VBI_EVENT_TTX_PAGE, &OnPage, this);
}

ZvbiDecoder::~ZvbiDecoder() {
    vbi_dvb_demux_delete(demux);
    vbi_decoder_delete(decoder);
}

void ZvbiDecoder::Feed(std::span<const std::uint8_t> pes) {
    vbi_dvb_demux_feed(demux, pes.data(), static_cast<unsigned int>(pes.size()));
}

vbi_bool ZvbiDecoder::OnSliced(vbi_dvb_demux*, void* user, const vbi_sliced* sliced,
                               unsigned int count, std::int64_t) {
    auto& self = *static_cast<ZvbiDecoder*>(user);
    self.lines += count;
    if (self.decode) {
        // Each frame's lines 40 ms after the last, as a receiver sees them:
        // given time stamps that step back, as a stream played again has,
        // vbi_decode announces no pages.
        self.time += 0.04;
        // vbi_decode takes the lines as writable; it does not change them.
        vbi_decode(self.decoder, const_cast<vbi_sliced*>(sliced), static_cast<int>(count),
                   self.time);
    }
    return TRUE;
}

void ZvbiDecoder::OnPage(vbi_event*, void* user) { ++static_cast<ZvbiDecoder*>(user)->pages; }

}  // namespace ttx::bench
