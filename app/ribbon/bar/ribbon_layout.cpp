#include "app/ribbon/bar/ribbon_layout.h"

namespace RibbonLayout {

namespace {

using K = Kind;

Group Modes() {
    return {2212, {{2306}, {2307}, {2308}}};
}
Group Zoom() {
    return {2216, {{2324}, {2325}}};
}
Group Search(bool highlightFields) {
    Group group{2215, {{57636}}};
    if (highlightFields)
        group.controls.push_back({2569, K::Button, true});
    return group;
}

}  // namespace

const std::vector<Tab>& Tabs() {
    static const std::vector<Tab> tabs = {
        {2211,
         {Modes(),
          Zoom(),
          Search(true),
          {2226,
           {{2407},
            {2598, K::Button, true},
            {2313, K::Button, true},
            {2312},
            {2315, K::Edit},
            {2314}}},
          {2227, {{2316}, {2317}, {2318}, {2319}, {2320}, {2323, K::Button, true}}},
          {2229, {{2328}, {2326}, {2327}}},
          {2228, {{2359}, {2360}}},
          {2247, {{2411}, {2418}}}}},
        {2202,
         {Modes(),
          Zoom(),
          Search(false),
          {2221, {{57600}, {2451}, {2367}, {2368}, {2374}, {2556}}},
          {2222, {{2370}, {2373}, {2371}, {2372}}}}},
        {2203,
         {Modes(),
          Zoom(),
          Search(false),
          {2238,
           {{2331, K::FontFace, true},
            {2339, K::Button, true},
            {2340},
            {2333, K::ColourPopup, false, {2334, 2335}},
            {2336, K::ColourPopup, false, {2337, 2338}},
            {2332, K::FontSize, true},
            {2599},
            {2600}}},
          {2218, {{2679}}},
          {2239, {{2380}, {2548, K::SplitPopup, false, {2545, 2546, 2547, 2548}}, {2572}, {2586}}},
          {2220, {{2378}}},
          {2217, {{57635}, {57634}, {57637}}},
          {2236,
           {{2375},
            {2376},
            {2377},
            {2401},
            {2576},
            {2601, K::Gallery, false, {2603, 2602}},
            {2604, K::Gallery, false, {2606, 2605}},
            {2612}}}}},
        {2209,
         {Modes(),
          Zoom(),
          Search(false),
          {2241,
           {{2577},
            {2300, K::Button, true},
            {2378},
            {2417, K::SplitPopup, false, {2416}},
            {2388},
            {2336, K::ColourPopup, false, {2337, 2338}}}},
          {2248, {{2382}, {2383}}},
          {2247, {{2418}}},
          {2243, {{2400}}}}},
        {2558,
         {Modes(),
          Zoom(),
          Search(true),
          {2559, {{2451}, {2566, K::Button, true}, {2560}, {2561}, {2562}, {2563}, {2564}}},
          {2613, {{2614}, {2615}}},
          {2617, {{2619}, {2620}, {2621}}}}},
        {2210, {Modes(), Zoom(), Search(false), {2225, {{2365}, {2410}}}, {2589, {{2366}}}}},
        {2208,
         {{2240, {{2430, K::SplitPopup, false, {2431, 2434}}}},
          {2235, {{2329}}},
          {2245, {{2403}}},
          {2249, {{2575}}},
          {2660, {{9907, K::CheckBox}}}}},
        {2590, {{2591, {{9607}}}}},
        {2205, {{2230, {{2409}, {2361}}}, {2232, {{2363}, {2595}, {2390}}}}},
    };
    return tabs;
}

const std::vector<uint32_t>& QuickAccess() {
    static const std::vector<uint32_t> row = {57600, 57601, 57603, 57607, 57643, 57644};
    return row;
}

const std::vector<Control>& HostedToolbar() {
    static const std::vector<Control> controls = {
        {108},
        {57604},
        {57607},
        {2407},
        {2598},
        {2400},
        {57612},
        {2306, K::Button, true},
        {2307},
        {2313, K::Button, true},
        {2314, K::Edit},
        {2312},
        {2324, K::Button, true},
        {2325},
        {2328},
        {2326},
        {2327},
        {2316, K::Button, true},
        {2317},
        {2318},
        {2319},
        {2359, K::Button, true},
        {2360},
        {1931, K::Edit, true},
        {2677},
        {2678},
    };
    return controls;
}

bool IsViewModeTab(uint32_t tab) {
    return tab == 2202 || tab == 2209 || tab == 2210 || tab == 2211 || tab == 2558;
}

}  // namespace RibbonLayout
