#pragma once

#include "engine/data/enum_names.h"

/// The app's languages. The values are also stored in the preference "CurrentLanguage" and must never
/// change. A language's name (for folders, file paths and messages) is its member name.
///
/// The settings asset uses the value list; the language choice and its storage extend this class.
class Languages {
public:
    enum class Language : int {
        None = 0,
        Arabic = 1,
        Belarusian = 3,
        Catalan = 5,
        Chinese = 6,
        Czech = 7,
        Danish = 8,
        Dutch = 9,
        English = 10,
        Finnish = 13,
        French = 14,
        German = 15,
        Greek = 16,
        Hebrew = 17,
        Indonesian = 20,
        Italian = 21,
        Japanese = 22,
        Korean = 23,
        Norwegian = 26,
        Polish = 27,
        Portuguese = 28,
        Romanian = 29,
        Russian = 30,
        Spanish = 34,
        Swedish = 35,
        Thai = 36,
        Turkish = 37,
        Ukrainian = 38,
        Vietnamese = 39,
        Hindi = 50,
    };
    ENGINE_ENUM_NAMES_IN_CLASS(
        Language, {Language::None, "None"}, {Language::Arabic, "Arabic"}, {Language::Belarusian, "Belarusian"},
        {Language::Catalan, "Catalan"}, {Language::Chinese, "Chinese"}, {Language::Czech, "Czech"},
        {Language::Danish, "Danish"}, {Language::Dutch, "Dutch"}, {Language::English, "English"},
        {Language::Finnish, "Finnish"}, {Language::French, "French"}, {Language::German, "German"},
        {Language::Greek, "Greek"}, {Language::Hebrew, "Hebrew"}, {Language::Indonesian, "Indonesian"},
        {Language::Italian, "Italian"}, {Language::Japanese, "Japanese"}, {Language::Korean, "Korean"},
        {Language::Norwegian, "Norwegian"}, {Language::Polish, "Polish"}, {Language::Portuguese, "Portuguese"},
        {Language::Romanian, "Romanian"}, {Language::Russian, "Russian"}, {Language::Spanish, "Spanish"},
        {Language::Swedish, "Swedish"}, {Language::Thai, "Thai"}, {Language::Turkish, "Turkish"},
        {Language::Ukrainian, "Ukrainian"}, {Language::Vietnamese, "Vietnamese"}, {Language::Hindi, "Hindi"})
};
