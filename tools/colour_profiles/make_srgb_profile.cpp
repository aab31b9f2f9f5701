// Writes the colour engine's built-in sRGB profile to the file named by the only argument.
#include <lcms2.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    if (profile == nullptr) {
        std::fprintf(stderr, "%s: cannot build the sRGB profile\n", argv[0]);
        return 1;
    }
    bool saved = cmsSaveProfileToFile(profile, argv[1]) != 0;
    cmsCloseProfile(profile);
    if (!saved) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
