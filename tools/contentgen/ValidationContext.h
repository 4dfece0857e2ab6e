#pragma once
#include "DataSet.h"
#include "LevelRules.h"
#include "MediaRules.h"
#include "Validator.h"

#include "platform/xml/XmlDocument.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

// What the validator's rule families share while they check one data set:
// the set, the findings, the XML files read once, and what each family
// learns that a later one checks against (texts, textures, fonts, effects,
// the office's objects). The families run in the order Validate gives.
struct ValidationContext {
    ValidationContext(const DataSet& data_, bool full_) : data(data_), full(full_) {}

    void Report(const std::string& file, const std::string& id, const std::string& message);
    // The root element of a file read by the encoding rules; a finding when
    // the set lacks the file.
    void Load(const std::string& path, plat::XmlNode& root);
    // The data path a texture's file resolves to, or empty.
    std::string PicturePath(const std::string& file) const;
    bool PictureExists(const std::string& file) const { return !PicturePath(file).empty(); }
    // A registry texture's picture as the game decodes it, decoded once.
    const DecodedPicture* TexturePixels(const std::string& id);
    // A finding when the text table lacks a text a file names.
    void NeedLoc(const std::string& file, const std::string& owner, const std::string& id);

    const DataSet& data;
    bool full;
    std::vector<Finding> findings;
    std::map<std::string, plat::XmlDocument> documents;  // well-formed XML files by path
    plat::XmlNode loc, effects, ui, office, manifest;
    // The text table.
    std::set<std::string> locIds;
    std::map<std::string, std::wstring> locTexts;
    // The effects.
    std::set<std::string> effectNames;
    std::map<std::string, std::map<std::string, std::vector<std::pair<std::string, std::string>>>> effectMessages;
    std::map<std::string, bool> locks;                               // effect -> it locks input
    std::map<std::string, std::set<std::string>> effectFunctions;  // effect -> the callbacks its timers call
    std::set<std::string> checkedUiEffects;
    std::set<std::string> functionsUsed;
    // The UI registry.
    std::map<std::string, std::string> textures;  // texture id -> its file
    std::set<std::string> fonts;
    std::map<std::string, std::string> imageFonts;      // font name -> description path
    std::map<std::string, std::set<wchar_t>> glyphs;    // description path -> characters with a glyph
    std::map<std::string, DecodedPicture> pixels;       // texture id -> its picture
    DecodedPicture floor;
    // The office.
    OfficeFacts officeFacts;
};

// The size a picture file declares (PNG, GIF, TGA, JPEG); false when the
// header is not one of those.
bool PictureSize(const std::vector<uint8_t>& bytes, int& width, int& height);
// Eight hexadecimal digits, as colours are written.
bool IsHexColour(const std::string& text);
// A career day's or survival file's path.
bool IsLevelFile(const std::string& path);

} // namespace contentgen
