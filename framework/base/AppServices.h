#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace Zelk {

// What every layer of the framework may ask of the application object above
// it: a fatal error, the end of the program, the settings store and the
// values a demo must reproduce. The application implements it; the layers
// below reach it through gAppServices (or the host of their own layer), never
// through the application's own class.
class AppServices {
public:
    virtual ~AppServices() = default;

    virtual void FatalErrorW(const std::wstring& text) = 0;
    [[noreturn]] virtual void ExitNow(int exitCode) = 0;
    virtual bool RegistryWrite(const std::string& valueName, uint32_t type, const void* data, uint32_t size) = 0;
    virtual bool WriteRegistryString(const std::string& valueName, const std::string& text) = 0;
    virtual bool RegistryRead(const std::string& valueName, uint32_t* type, void* data, uint32_t* size) = 0;
    // Values from outside that a demo must reproduce: recorded while
    // recording, replaced by the recorded ones while playing back, passed on
    // unchanged otherwise.
    virtual void DemoSyncBool(bool& value) = 0;
    virtual void DemoSyncString(std::string& text) = 0;

    std::atomic<bool> mPlayingDemo{false};
};

// The application object while one exists (set and cleared with it).
extern AppServices* gAppServices;

} // namespace Zelk
