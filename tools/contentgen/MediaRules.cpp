/*
 * Runs the pictures and sounds of a data set through the game's own readers and turns what they
 * refuse into findings. CheckMediaDecode loads the JPEG-2000 codec first, then picks a reader by a
 * path's extension; the fault functions answer with a reason, and an empty string means that the
 * bytes decode. DecodePicture takes the same road for one picture but keeps the pixels. Font
 * descriptions are parsed for the pictures they layer on, which must be in the same set.
 */
#include "MediaRules.h"

#include "XmlRead.h"

#include "assets/Scratch.h"
#include "framework/base/Utf16.h"
#include "framework/fonts/DescParser.h"
#include "framework/resources/ImageLib.h"
#include "platform/Platform.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/WaveReader.h"
#include "platform/modules/Modules.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <memory>
#include <set>

namespace contentgen {

namespace {

// The match is case-sensitive, and a path that is nothing but the extension does not count: ".png"
// against ".png" is false because the path must be longer.
bool EndsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct PictureKind {
    const char* extension;
    const char* name;
    // The image returned belongs to the caller; null means that the reader failed.
    ImageLib::Image* (*read)(const std::string& path);
    // The first bytes every file of the kind starts with (none for Targa).
    std::vector<std::vector<uint8_t>> marks;
};

const std::vector<PictureKind>& PictureKinds()
{
    static const std::vector<PictureKind> kinds = {
        {".png", "PNG", &ImageLib::ReadPngImage, {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}}},
        {".jpg", "JPEG", &ImageLib::ReadJpegImage, {{0xFF, 0xD8, 0xFF}}},
        {".gif", "GIF", &ImageLib::ReadGifImage, {{'G', 'I', 'F', '8'}}},
        {".tga", "Targa", &ImageLib::ReadTgaImage, {}},
        {".jp2", "JPEG-2000", &ImageLib::ReadJpeg2000Image,
         {{0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' '}, {0xFF, 0x4F, 0xFF, 0x51}}},
    };
    return kinds;
}

bool StartsWithAny(const std::vector<uint8_t>& bytes, const std::vector<std::vector<uint8_t>>& marks)
{
    if (marks.empty())
        return true;
    // The size test comes first so that a file shorter than a mark is not read past its end.
    for (const std::vector<uint8_t>& mark : marks)
        if (bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin()))
            return true;
    return false;
}

// Why a picture does not decode, or empty when it does; the pixels when
// asked for. The readers read files, so the bytes go to a scratch file first.
std::string PictureFault(const PictureKind& kind, const std::vector<uint8_t>& bytes, DecodedPicture* out = nullptr)
{
    if (bytes.empty())
        return "the file is empty";
    if (!StartsWithAny(bytes, kind.marks))
        return std::string("it does not start as a ") + kind.name + " file";
    const std::string path = ScratchPath(kind.extension);
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the reader opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::unique_ptr<ImageLib::Image> image(kind.read(path));
    std::remove(path.c_str());
    if (!image)
        return std::string("the image library's ") + kind.name + " reader does not decode it";
    if (out) {
        out->width = image->GetWidth();
        out->height = image->GetHeight();
        // Copies the pixels, since the image is freed on return; the size is multiplied as size_t
        // so that a large picture does not overflow int.
        out->argb.assign(image->GetBits(), image->GetBits() + size_t(out->width) * size_t(out->height));
    }
    return std::string();
}

// Anything but ".ogg" is taken for a wave, so the caller must filter by extension. Both branches
// read the samples too, which catches a file with a good header and cut-off data.
std::string SoundFault(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return "the file is empty";
    plat::MemoryByteSource source(bytes.data(), bytes.size());
    std::vector<uint8_t> samples;
    if (EndsWith(path, ".ogg")) {
        plat::OggDecoder ogg;
        if (!ogg.Open(source))
            return "the Ogg decoder refuses it: " + ogg.Error();
        samples.resize(size_t(ogg.Bytes()));
        if (!ogg.Read(samples.data(), samples.size()))
            return "the Ogg decoder stops before its last sample";
        return std::string();
    }
    plat::WaveHeader header;
    if (!plat::WaveReader::ReadHeader(source, header))
        return "the wave reader refuses its header";
    samples.resize(header.dataSize);
    if (!plat::WaveReader::ReadData(source, header, samples.data()))
        return "the wave reader cannot read its samples";
    return std::string();
}

// The pictures a font description layers on (LayerSetImage), named
// relative to the description's folder.
class LayerPictureReader : public Zelk::DescParser {
public:
    bool Read(const std::wstring& text) { return ReadCommands(text); }
    std::set<std::wstring> pictures;

private:
    bool HandleCommand(const Zelk::ListDataElement& params) override
    {
        const auto& values = params.mElementVector;
        // Commands with fewer than three values are passed over with true; the list test also
        // makes the casts to SingleDataElement below valid.
        if (values.size() < 3 || values[0]->mIsList || values[2]->mIsList)
            return true;
        std::wstring word = static_cast<const Zelk::SingleDataElement*>(values[0])->mString;
        for (wchar_t& c : word)
            c = static_cast<wchar_t>(std::towupper(c));
        if (word == L"LAYERSETIMAGE") {
            std::wstring name = static_cast<const Zelk::SingleDataElement*>(values[2])->mString;
            // A name in matching quotes loses them; the size test keeps a lone quote, which is its
            // own first and last character, from being cut.
            if (name.size() >= 2 && (name[0] == L'\'' || name[0] == L'"') && name.back() == name[0])
                name = name.substr(1, name.size() - 2);
            pictures.insert(name);
        }
        return true;
    }
};

} // namespace

bool DecodePicture(const std::string& path, const std::vector<uint8_t>& bytes, DecodedPicture& out)
{
    LoadPictureCodecs();
    for (const PictureKind& kind : PictureKinds())
        if (EndsWith(path, kind.extension))
            return PictureFault(kind, bytes, &out).empty();
    return false;
}

void LoadPictureCodecs()
{
    if (ImageLib::gJ2kCodecModule)
        return;
    plat::Services& services = plat::Get();
    if (services.modules) {
        ImageLib::LoadJ2kCodec();
        return;
    }
    // Static, so the table outlives the call although the services point to it just for the load.
    static plat::Modules modules;
    services.modules = &modules;
    ImageLib::LoadJ2kCodec();
    services.modules = nullptr;
}

void CheckMediaDecode(const DataSet& data, std::vector<Finding>& findings)
{
    LoadPictureCodecs();
    for (const auto& file : data.files) {
        const std::string& path = file.first;
        std::string fault;
        for (const PictureKind& kind : PictureKinds())
            if (EndsWith(path, kind.extension))
                fault = PictureFault(kind, file.second);
        if ((path.rfind("sounds\\", 0) == 0 || path.rfind("music\\", 0) == 0) &&
            (EndsWith(path, ".wav") || EndsWith(path, ".ogg")))
            fault = SoundFault(path, file.second);
        if (!fault.empty())
            findings.push_back({path, "(file)", "does not decode: " + fault});
        // UTF-16 takes two bytes a unit, so a description of odd size is not parsed here.
        if (path.rfind("fonts\\", 0) == 0 && EndsWith(path, ".txt") && file.second.size() % 2 == 0) {
            LayerPictureReader reader;
            if (!reader.Read(Zelk::Utf16LEToWide(file.second.data(), file.second.size())))
                continue;  // the validator's font rules name a description that does not read
            const std::string folder = path.substr(0, path.rfind('\\') + 1);
            // Pictures are looked up in lower case, while the finding keeps the name's own case; a
            // picture layered twice is reported once.
            for (const std::wstring& picture : reader.pictures)
                if (!data.Has(folder + Lower(Narrow(picture))))
                    findings.push_back({path, Narrow(picture), "the font's layer picture is not in the data"});
        }
    }
}

} // namespace contentgen
