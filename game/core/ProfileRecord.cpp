/*
 * Builds new profiles within the file's text limits and compares names by their lower-case forms.
 */
#include "game/core/ProfileRecord.h"

#include "framework/base/StringUtil.h"
#include "game/core/PrefFile.h"

#include <algorithm>

void ProfileRecord::Init(const std::wstring& name, const std::string& figure)
{
    *this = ProfileRecord();
    // Without a zero, find gives npos and the limit of 259 bytes applies.
    mFigure = figure.substr(0, std::min(figure.find('\0'), PrefFile::kTextSize - 1));
    mName = PrefFile::CutName(name);
    if (mName.empty())
        mName = L"unknown";
}

bool SameProfileName(const std::wstring& a, const std::wstring& b)
{
    return Zelk::WStringToLower(a) == Zelk::WStringToLower(b);
}
