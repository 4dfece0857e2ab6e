/*
 * Plays the application for the resource manager, giving it shared images, sounds and fonts made
 * in memory and keeping what was asked for. A test first registers image files and sets the public
 * fields; the manager then calls the ResourceHost overrides, and the test looks at the results
 * through Shared, SharedImage and the records. Images sit in one cache keyed by path and variant,
 * so a repeated request gives the same record. Calls on those images go into the host's log among
 * the image requests, which lets a test check their order.
 */
#pragma once
#include "framework/base/StringUtil.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SharedImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/ResourceHost.h"
#include "framework/sound/SoundManager.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A memory image that notes the calls the resource manager makes on it.
class LoggingImage : public Zelk::MemoryImage {
public:
    // The log is borrowed and must outlive the image; null turns the noting off.
    explicit LoggingImage(std::vector<std::string>* log) : MemoryImage(nullptr), mLog(log) {}
    // Like the overrides below, notes the call before running the base version, so the image still
    // works as a MemoryImage and calls the base makes in turn are logged after this one.
    void MarkBitsChanged() override
    {
        Note("MarkBitsChanged");
        MemoryImage::MarkBitsChanged();
    }
    void AnalyzeBits() override
    {
        Note("AnalyzeBits");
        MemoryImage::AnalyzeBits();
    }
    void DiscardBits() override
    {
        Note("DiscardBits");
        MemoryImage::DiscardBits();
    }
    bool Palettize() override
    {
        Note("Palettize");
        return MemoryImage::Palettize();
    }
    // Public so that the host can fill in the pixels first and attach the log afterwards.
    std::vector<std::string>* mLog;

private:
    void Note(const char* what)
    {
        if (mLog)
            mLog->push_back(what);
    }
};

// Sounds by id, the highest free id first.
class FakeSoundManager : public Zelk::SoundManager {
public:
    std::set<std::string> files; // paths LoadSound accepts
    bool acceptAll = false;      // or every path
    // Lower it to make the ids run out: with 2, just 255 and 254 exist, and once both hold sounds
    // GetFreeSoundId gives -1.
    int ids = 256;               // ids 256 - ids .. 255 exist
    std::map<int, std::string> sounds;
    std::map<int, double> volumes;
    std::map<int, int> pans;

    // Nothing is reserved here: until LoadSound stores a name under the id, asking again gives the
    // same one.
    int GetFreeSoundId() override
    {
        for (int id = 255; id >= 256 - ids && id >= 0; --id)
            if (!sounds.count(id))
                return id;
        return -1;
    }
    bool LoadSound(unsigned int id, const std::string& fileName) override
    {
        // Paths are compared exactly, case and slashes included. A refused path leaves the id as
        // it was, while an accepted one replaces what the id held.
        if (!acceptAll && !files.count(fileName))
            return false;
        sounds[int(id)] = fileName;
        return true;
    }
    // The volume and pan noted for the id stay, so a test can read them after the release.
    void ReleaseSound(unsigned int id) override { sounds.erase(int(id)); }
    // The comma stores the value and then gives true, whether or not the id holds a sound.
    bool SetBaseVolume(unsigned int id, double v) override { return volumes[int(id)] = v, true; }
    bool SetBasePan(unsigned int id, int p) override { return pans[int(id)] = p, true; }
    bool Initialized() override { return true; }
    int FindSoundId(const std::string&) override { return -1; }
    void SetVolume(double) override {}
    Zelk::SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override { sounds.clear(); }
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(plat::WindowHandle, bool) override {}
    void StopAllSounds() override {}
    int GetNumSounds() override { return int(sounds.size()); }
};

// A system or image font as a plain record; copies keep everything, as the
// real fonts' copies do.
class FakeFont : public Zelk::Font {
public:
    FakeFont() { ++live; }
    // The count must be raised here too, because the destructor lowers it for copies as well.
    FakeFont(const FakeFont& other) : Font(other), sys(other.sys), image(other.image), loaded(other.loaded),
        face(other.face), size(other.size), bold(other.bold), italic(other.italic), underline(other.underline),
        shadow(other.shadow), simulateBold(other.simulateBold), tags(other.tags) { ++live; }
    ~FakeFont() override { --live; }
    Zelk::Font* Duplicate() override { return new FakeFont(*this); }

    // Fonts alive at the moment, over all hosts in the program. A test can compare it before and
    // after to find a font that was not freed.
    static int live;
    bool sys = false, image = false, loaded = true;
    std::string face;
    int size = 0;
    bool bold = false, italic = false, underline = false, shadow = false, simulateBold = false;
    std::vector<std::string> tags;
    bool prepared = false;
};
// The inline keyword lets several sources include this header and still share one counter.
inline int FakeFont::live = 0;

// The application, surface images and font classes as the manager sees
// them, with a log of the calls made.
class FakeResourceHost : public Zelk::ResourceHost {
public:
    // An image file the shared images can be made from.
    void AddImageFile(const std::string& path, int width, int height, std::vector<uint32_t> bits)
    {
        // Lookup ignores case, but slashes are kept as written, so "a/b" and "a\b" are different
        // files. Registering a path after it was requested does not change the entry already in
        // the cache.
        mFiles[Zelk::StringToUpper(path)] = {width, height, std::move(bits)};
    }
    // Matched against the path exactly as MakeImageFont receives it.
    std::set<std::string> brokenFonts; // image fonts whose description does not load
    bool is3D = false;
    // Filled by the test. It is apart from surfaceWanted, so asking for a surface does not make
    // HasSurface true.
    std::set<Zelk::MemoryImage*> withSurface;
    std::set<Zelk::MemoryImage*> surfaceWanted;
    FakeSoundManager sound;

    std::vector<std::string> log;
    // Takes one value for each GetSharedImage call, repeated ones included, so it runs in step
    // with those log lines.
    std::vector<uint32_t> alphaColourAtLoad;

    // Looks without creating or logging anything. The path ignores case, the variant does not.
    Zelk::SharedImage* Shared(const std::string& path, const std::string& variant = "")
    {
        auto it = mShared.find(Zelk::StringToUpper(path) + "|" + variant);
        return it == mShared.end() ? nullptr : &it->second->record;
    }
    // Null when the path was not requested, and also when it was but has no image. The cast relies
    // on the image being the one GetSharedImage made.
    LoggingImage* SharedImage(const std::string& path, const std::string& variant = "")
    {
        Zelk::SharedImage* s = Shared(path, variant);
        return s ? static_cast<LoggingImage*>(s->mImage.get()) : nullptr;
    }

    Zelk::SharedImageRef GetSharedImage(const std::string& path, const std::string& variant, bool* isNew) override
    {
        log.push_back("GetSharedImage " + path);
        alphaColourAtLoad.push_back(ImageLib::gAlphaImageColor);
        // The first request makes an empty slot, and that emptiness is what tells the caller the
        // image is new.
        std::unique_ptr<Entry>& entry = mShared[Zelk::StringToUpper(path) + "|" + variant];
        *isNew = !entry;
        if (!entry) {
            // Made even when no file is registered: the caller then gets a record without an
            // image, and the next request for the missing path is no longer new.
            entry.reset(new Entry);
            auto file = mFiles.find(Zelk::StringToUpper(path));
            if (file != mFiles.end()) {
                auto image = std::make_unique<LoggingImage>(nullptr);
                image->SetBits(file->second.bits.data(), file->second.width, file->second.height);
                // Attached after SetBits, so that nothing done while setting up shows in the log.
                image->mLog = &log;
                entry->record.mImage = std::move(image);
            }
        }
        // Entries are held by pointer, so the record keeps its address as the cache grows. The
        // host must outlive the references it gives out.
        return Zelk::SharedImageRef(&entry->record);
    }
    bool Is3DAccelerated() override { return is3D; }
    Zelk::SoundManager* GetSoundManager() override { return &sound; }
    void SetSurfaceWanted(Zelk::MemoryImage* image) override { surfaceWanted.insert(image); }
    bool HasSurface(Zelk::MemoryImage* image) override { return withSurface.count(image) != 0; }

    std::unique_ptr<Zelk::Font> MakeSysFont(const std::string& face, int size, bool bold, bool italic, bool underline,
                                            bool shadow, bool simulateBold) override
    {
        auto f = std::make_unique<FakeFont>();
        f->sys = true;
        f->face = face;
        f->size = size;
        f->bold = bold;
        f->italic = italic;
        f->underline = underline;
        f->shadow = shadow;
        f->simulateBold = simulateBold;
        return f;
    }
    std::unique_ptr<Zelk::Font> MakeImageFont(const std::string& path) override
    {
        auto f = std::make_unique<FakeFont>();
        f->image = true;
        f->face = path;
        // A broken font is still returned as an object; its failure shows through ImageFontLoaded.
        f->loaded = !brokenFonts.count(path);
        return f;
    }
    // The cast is unchecked here and in the three methods below, so they take just fonts that this
    // host made, or copies of them.
    bool IsImageFont(Zelk::Font* font) override { return static_cast<FakeFont*>(font)->image; }
    bool ImageFontLoaded(Zelk::Font* font) override { return static_cast<FakeFont*>(font)->loaded; }
    void AddTag(Zelk::Font* font, const std::string& tag) override { static_cast<FakeFont*>(font)->tags.push_back(tag); }
    void Prepare(Zelk::Font* font) override { static_cast<FakeFont*>(font)->prepared = true; }

private:
    struct File {
        int width, height;
        std::vector<uint32_t> bits;
    };
    struct Entry {
        Zelk::SharedImage record; // owns its image
    };
    std::map<std::string, File> mFiles;
    // The key is the upper-case path, a bar and the variant: "images/a" with "x" gives
    // "IMAGES/A|x".
    std::map<std::string, std::unique_ptr<Entry>> mShared;
};
