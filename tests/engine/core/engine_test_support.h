// Shared helpers of the engine tests: a temporary folder mapped to a drive,
// environment settings undone at scope end, and an engine opened on the
// null device.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "platform/dos_files.h"

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh host folder, mapped to drive T: while it lives.
class TempDrive {
public:
    TempDrive() {
        char pattern[] = "/tmp/dalvek_engine_XXXXXX";
        path_ = mkdtemp(pattern);
        dos_map_drive(kDrive, path_.string());
    }
    ~TempDrive() {
        dos_map_drive(kDrive, "");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    static constexpr int kDrive = 20;   // T:
    const std::filesystem::path& host() const { return path_; }
    std::filesystem::path host(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::create_directories(host(name).parent_path());
        std::ofstream(host(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    void write_text(const std::string& name, const std::string& text) const {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::filesystem::path path_;
};

// Every engine test starts with no pending error and ends with the engine
// closed, so free-list blocks never leak from one test into the next.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { RwTakeLastError(); }
    void TearDown() override {
        if (RwIsEngineOpen()) RwCloseEngine();
        RwTakeLastError();
    }
    // Opens the engine on the null device (no driver files anywhere).
    void open_null_engine() {
        ScopedEnv path("PATH", "");
        ScopedEnv device_path("RWDEVICEPATH", nullptr);
        int32_t status = 0;
        ASSERT_EQ(RwOpenEngine("NullDevice", &status, 0, nullptr), 1);
        ASSERT_EQ(RwTakeLastError(), 0);
    }
};
