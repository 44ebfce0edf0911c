// read_trigger_key_name over a settings file of any bytes: the name holds
// at most three bytes, exactly the bytes of records 20-22 that are not
// spaces, in order, a NUL for each record past the end; reading changes
// nothing in the file. A field composed from that name is five bytes: the
// code, the name and spaces.
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "core/common/console.h"
#include "core/common/program_end.h"
#include "core/common/settings_file.h"
#include "core/tavrokey/trigger_key_field.h"
#include "platform/sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sim::Machine& m = []() -> sim::Machine& {
        sim::Machine& machine = sim::fresh(sim::Disk::memory);
        machine.program_path = "C:\\TAVRO\\TAVROKEY.COM";
        machine.stdout_console = false;
        return machine;
    }();
    const std::vector<uint8_t> file(data, data + size);
    m.write_file("C:\\TAVRO\\tavdata", file);
    m.file_events.clear();

    KeyName name{};
    int status = sim::run([&] {
        Console console = start_console("TAVROKEY");
        SettingsFile f = open_settings_file(console, program_directory(console));
        name = read_trigger_key_name(console, f);
        end_program(console);
    });
    if (status != 0) abort();

    std::vector<uint8_t> expected;
    for (size_t offset = 19; offset <= 21; ++offset) {
        uint8_t byte = offset < size ? data[offset] : 0;
        if (byte != ' ') expected.push_back(byte);
    }
    if (name.length > 3 || name.length != expected.size()) abort();
    for (size_t i = 0; i < expected.size(); ++i)
        if (static_cast<uint8_t>(name.text[i]) != expected[i]) abort();
    if (m.read_file("C:\\TAVRO\\tavdata") != file) abort();
    for (const sim::FileEvent& e : m.file_events)
        if (e.op == sim::Op::write || e.op == sim::Op::create) abort();

    uint8_t code = size > 18 ? data[18] : 0;
    TriggerKeyField field = compose_trigger_key_field(code, name);
    if (field.bytes[0] != code) abort();
    for (size_t i = 1; i < trigger_key_field_size; ++i) {
        uint8_t want = i <= name.length ? static_cast<uint8_t>(name.text[i - 1]) : ' ';
        if (field.bytes[i] != want) abort();
    }
    return 0;
}
