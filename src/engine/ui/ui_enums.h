/*
 * Maps widget enumerations to and from JSON. Each enumeration has an EnumNames table indexed by
 * its numeric value, and one shared codec template reads and writes through that table; the Codec
 * specializations at the end plug it in for each type. The tables depend on enumerators that count
 * up from 0 without gaps.
 */
#pragma once
// Enumerations of the widgets, written by name in scene files ("Filled", "MiddleCenter");
// their numbers are accepted too.
#include <array>
#include <string>

#include "engine/data/codec.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Left undefined, so using the codec with an enumeration that has no table fails to compile. A new
// enumerator needs its name at the same position in the table.
template <class E>
struct EnumNames;
template <>
struct EnumNames<ImageType> {
    static constexpr std::array names{"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial360"};
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

template <class E>
struct NamedEnumCodec {
    static json write(E v) {
        auto& n = EnumNames<E>::names;
        size_t i = size_t(v);
        // A value beyond the table is written as its number: ImageType 1 gives "Sliced", while 7
        // gives 7, which read() refuses.
        return i < n.size() ? json(n[i]) : json(int(v));
    }
    static void read(const json& j, E& v, ReadContext& c) {
        auto& n = EnumNames<E>::names;
        if (j.is_number_integer()) {
            int i = -1;
            if (!wholeNumber(j, i) || i < 0 || size_t(i) >= n.size())
                c.fail("no such value: " + shownValue(j));
            v = E(i);
            return;
        }
        if (j.is_string()) {
            // The match is exact, case included: "filled" falls through to the error, which lists
            // the accepted names.
            for (size_t i = 0; i < n.size(); i++)
                if (j.get<std::string>() == n[i]) {
                    v = E(i);
                    return;
                }
        }
        std::string all;
        for (auto* s : n) all += std::string(all.empty() ? "" : ", ") + s;
        c.fail("expected one of " + all + ", got " + j.dump());
    }
};

}  // namespace engine::ui

namespace engine {
template <>
struct Codec<ui::ImageType> : ui::NamedEnumCodec<ui::ImageType> {};
template <>
struct Codec<ui::FillMethod> : ui::NamedEnumCodec<ui::FillMethod> {};
template <>
struct Codec<ui::TextAnchor> : ui::NamedEnumCodec<ui::TextAnchor> {};
template <>
struct Codec<ui::SliderDirection> : ui::NamedEnumCodec<ui::SliderDirection> {};
}  // namespace engine
