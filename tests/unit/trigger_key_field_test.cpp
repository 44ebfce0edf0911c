#include "core/tavrokey/trigger_key_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_run.h"
#include "tests/support/texts.h"

using namespace std::string_literals;

namespace {

const char* const settings_path = "C:\\TAVRO\\tavdata";

std::string name_of(const KeyName& name) {
    return std::string(name.text, name.length);
}

// A key of either table by its name, as the dialogue would return it.
TriggerKey key_named(const std::string& name) {
    if (name.size() == 1) {
        const KeyTable& table = key_table;
        uint8_t entry = find_key_entry(table, static_cast<uint8_t>(name[0]));
        EXPECT_NE(entry, 0) << name;
        return TriggerKey{{1, {name[0], 0, 0}}, table.entries[entry ? entry - 1 : 0].code};
    }
    for (uint8_t k = first_function_key; k <= last_function_key; ++k) {
        FunctionKeyLookup f = find_function_key(k);
        if (name_of(f.key.name) == name) return f.key;
    }
    ADD_FAILURE() << "no key " << name;
    return {};
}

std::vector<std::string> all_key_names() {
    std::vector<std::string> names;
    for (const KeyEntry& e : key_table.entries) names.push_back(std::string(1, e.name));
    for (int i = 1; i <= 10; ++i) names.push_back("F" + std::to_string(i));
    return names;
}

std::vector<uint8_t> field_bytes(const TriggerKeyField& f) {
    return {f.bytes, f.bytes + trigger_key_field_size};
}

TEST(TriggerKeyField, ComposesTheCodeByteAndTheNameFilledWithSpaces) {
    struct Case {
        const char* key;
        std::vector<uint8_t> field;
    };
    const Case cases[] = {
        {"A", {30, 65, 32, 32, 32}},   {"D", {32, 68, 32, 32, 32}},  // a code byte that equals a space
        {"9", {128, 57, 32, 32, 32}},                                // a code byte above 127
        {"0", {129, 48, 32, 32, 32}},  {"Q", {16, 81, 32, 32, 32}},
        {"F1", {104, 70, 49, 32, 32}}, {"F10", {113, 70, 49, 48, 32}},
    };
    for (const Case& c : cases) {
        TriggerKey key = key_named(c.key);
        EXPECT_EQ(field_bytes(compose_trigger_key_field(key.code, key.name)), c.field) << c.key;
    }
}

TEST(TriggerKeyField, WritesFiveSingleByteRecordsTheLastFirstAndNothingElse) {
    struct Case {
        const char* key;
        std::vector<uint8_t> field;
    };
    const Case cases[] = {{"Q", {16, 81, 32, 32, 32}}, {"F10", {113, 70, 49, 48, 32}}};
    for (const Case& c : cases) {
        sim::Machine& m = sim::fresh();
        const std::vector<uint8_t> before = patterned_file(120, 0x41);
        m.write_file(settings_path, before);
        TriggerKey key = key_named(c.key);
        int status = run_program(
            [&](Console& console) {
                SettingsFile f = open_settings_file(console, program_directory(console));
                m.file_events.clear();
                write_trigger_key_field(console, f, compose_trigger_key_field(key.code, key.name));
            },
            "TAVROKEY");
        EXPECT_EQ(status, 0);
        std::vector<uint8_t> expected = before;
        std::copy(c.field.begin(), c.field.end(), expected.begin() + 18);
        EXPECT_EQ(m.read_file(settings_path), expected) << c.key;

        std::vector<uint32_t> positions;
        for (const auto& e : m.file_events) {
            if (e.op != sim::Op::write) continue;
            EXPECT_EQ(e.bytes.size(), 1u) << "one record per write";
            positions.push_back(e.position);
        }
        EXPECT_EQ(positions, save_order(18, 5)) << c.key;
    }
}

TEST(TriggerKeyField, ReadsTheNameFromRecords20To22DroppingEverySpace) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string name;
    };
    std::vector<uint8_t> head(18, 'x');
    auto with = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> f = head;
        f.insert(f.end(), tail.begin(), tail.end());
        return f;
    };
    const Case cases[] = {
        {"F, blank, 1", with({104, 'F', ' ', '1', ' '}), "F1"},
        {"three blanks", with({104, ' ', ' ', ' ', ' '}), ""},
        {"F10 whatever record 23 holds", with({113, 'F', '1', '0', 'Z'}), "F10"},
        {"code byte 32 of key D", with({32, 'D', ' ', ' ', ' '}), "D"},
        {"a leading blank", with({16, ' ', 'Q', ' ', ' '}), "Q"},
        {"control and high bytes are kept", with({0, 7, 200, 0, ' '}), "\x07\xC8\0"s},
        {"a file of 19 bytes", with({0}), "\0\0\0"s},
        {"a file of 21 bytes: A and a blank", with({30, 'A', ' '}), "A\0"s},
        {"an empty file", {}, "\0\0\0"s},
    };
    for (const Case& c : cases) {
        sim::Machine& m = sim::fresh();
        m.write_file(settings_path, c.file);
        std::string got;
        run_program(
            [&](Console& console) {
                SettingsFile f = open_settings_file(console, program_directory(console));
                got = name_of(read_trigger_key_name(console, f));
            },
            "TAVROKEY");
        EXPECT_EQ(got, c.name) << c.what;
        EXPECT_EQ(m.read_file(settings_path), c.file) << c.what << ": reading changes nothing";
    }
}

TEST(TriggerKeyField, EveryKeyReadsBackAsItsNameAfterComposeAndWrite) {
    const std::vector<std::string> names = all_key_names();
    ASSERT_EQ(names.size(), 46u);
    for (const std::string& name : names) {
        sim::Machine& m = sim::fresh();
        m.write_file(settings_path, patterned_file(90));
        TriggerKey key = key_named(name);
        std::string got;
        run_program(
            [&](Console& console) {
                SettingsFile f = open_settings_file(console, program_directory(console));
                write_trigger_key_field(console, f, compose_trigger_key_field(key.code, key.name));
                got = name_of(read_trigger_key_name(console, f));
            },
            "TAVROKEY");
        EXPECT_EQ(got, name);
        EXPECT_EQ(m.read_file(settings_path)[18], key.code) << name;
    }
}

TEST(TriggerKeyField, AWriteThatFailsPartWayKeepsTheRecordsBeforeItNewAndTheRestOld) {
    sim::Machine& m = sim::fresh();
    m.stdout_console = false;
    m.write_file(settings_path, patterned_file(30));
    m.faults.push_back({sim::Op::write, 0, machine::critical::write_fault, 2});
    TriggerKey key = key_named("F10");
    int status = run_program(
        [&](Console& console) {
            SettingsFile f = open_settings_file(console, program_directory(console));
            write_trigger_key_field(console, f, compose_trigger_key_field(key.code, key.name));
        },
        "TAVROKEY");
    EXPECT_EQ(status, 1);
    // Record 23 first, then 19; record 20 fails.
    std::vector<uint8_t> expected = patterned_file(30);
    expected[22] = ' ';
    expected[18] = 113;
    EXPECT_EQ(m.read_file(settings_path), expected);
    EXPECT_NE(m.stdout_data.find(texts::report(texts::device_fault, "TAVROKEY")), std::string::npos) << m.stdout_data;
}

}  // namespace
