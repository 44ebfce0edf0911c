// The terminal key decoder on any byte stream, in reads of any size at any
// times: it never crashes, keeps at most one short incomplete sequence,
// makes at most one key stroke per byte and never the empty word, and has
// decided everything once the escape delay has run out. The keys do not
// depend on where the reads split the stream, as long as the bytes come
// within the escape delay and no sequence runs on without end.
//
// Input: a flag byte (UTF-8 or Latin-1; whether the terminal's own
// sequences are known), then reads, each a control byte (bits 0-5: its
// length; bits 6-7: the time since the read before) and its bytes.
#include <stdint.h>
#include <stdlib.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/host/key_decoder.h"

namespace {

// Longer than any key sequence a terminal sends, shorter than a runaway.
constexpr size_t pending_limit = 72;

struct Read {
    std::string bytes;
    int64_t after_ms;
};

host::KeyDecoder decoder_for(uint8_t flags) {
    host::KeyDecoder d;
    d.utf8 = (flags & 1) != 0;
    if (flags & 2) {
        // What a terminfo entry supplies: some sequences that are prefixes
        // of the common forms, some that are not.
        d.sequences = {{"\x1bOP", 0x3B00},    {"\x1b[11~", 0x3B00},  {"\x1b[[A", 0x3B00}, {"\x1b[Z", 0x0F00},
                       {"\x1b[1;2P", 0x5400}, {"\x1b[99~x", 0x4400}, {"\x7f", 0x0E08}};
    }
    return d;
}

void check(const host::KeyDecoder& d, const std::deque<uint16_t>& out, size_t fed) {
    if (d.pending.size() > pending_limit) abort();
    if (out.size() > fed) abort();
    for (uint16_t k : out)
        if (k == 0) abort();
}

std::vector<uint16_t> decode_all(host::KeyDecoder d, const std::vector<Read>& reads, bool same_time) {
    std::deque<uint16_t> out;
    int64_t now = 1000000;
    size_t fed = 0;
    for (const Read& r : reads) {
        if (!same_time) now += r.after_ms;
        host::decode_keys(d, r.bytes, now, out);
        fed += r.bytes.size();
        check(d, out, fed);
        int64_t deadline = host::key_deadline(d);
        if (deadline >= 0 && deadline > now + d.escape_delay_ms) abort();
    }
    host::expire_keys(d, now + d.escape_delay_ms, out);
    check(d, out, fed);
    if (!d.pending.empty() || host::key_deadline(d) != -1) abort();
    return {out.begin(), out.end()};
}

// A run of sequence parameter bytes (20h-3Fh) near the limit.
bool runs_away(const std::string& bytes) {
    size_t run = 0;
    for (char c : bytes) {
        run = c >= 0x20 && c <= 0x3F ? run + 1 : 0;
        if (run + 16 >= pending_limit) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const host::KeyDecoder d = decoder_for(data[0]);
    std::vector<Read> reads;
    std::string all;
    for (size_t at = 1; at < size;) {
        uint8_t control = data[at++];
        size_t length = control & 63;
        if (length > size - at) length = size - at;
        const int64_t gaps[] = {0, 1, d.escape_delay_ms - 1, d.escape_delay_ms};
        reads.push_back({std::string(reinterpret_cast<const char*>(data + at), length), gaps[control >> 6]});
        all.append(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    decode_all(d, reads, false);
    // The same bytes in one read and in these reads, all at one moment.
    // A sequence that runs on past the limit is dropped when a read ends
    // inside it, and its rest read as typed keys; no terminal sends one.
    if (runs_away(all)) return 0;
    std::vector<uint16_t> split = decode_all(d, reads, true);
    std::vector<uint16_t> whole = decode_all(d, {{all, 0}}, true);
    if (split != whole) abort();
    return 0;
}
