#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/bitmap.h>

class CommandImages;

// The pictures of the commands as users know them: the desktop icon theme's picture of a
// command that has a standard icon name, else a simple pictogram of what the command does,
// drawn here. They stand in front of the program's own toolbar strips.
class CommandPictures {
public:
    // The pictograms drawn for commands without a standard icon.
    enum class Pictogram {
        Hand,
        TextCursor,
        FormFields,
        Thumbnails,
        SinglePage,
        Continuous,
        Facing,
        FacingContinuous,
        OpenBook,
        FitWidth,
        Compare,
        Template,
        ConvertFile,
        Combine,
        Batch,
        ToDocument,
        ToSheet,
        TextColour,
        Highlighter,
        TextSize,
        GrowFont,
        ShrinkFont,
        Resolution,
        Clip,
        Crop,
        InsertPage,
        MovePage,
        Margins,
        PageNumber,
        HideNotes,
        Note,
        Stamp,
        Pen,
        Rectangle,
        Oval,
        TextField,
        CheckBox,
        RadioButton,
        ComboBox,
        ListBox,
        PushButton,
        TabOrder,
        ImportData,
        ExportData,
        Signature,
        Optimize,
        CustomTab,
        Bug,
    };
    struct Themed {
        uint32_t command;
        const char* iconName;  // freedesktop icon naming
    };
    struct Drawn {
        uint32_t command;
        Pictogram pictogram;
    };

    // The commands with a standard icon name, and those drawn here; no command is in both.
    static const std::vector<Themed>& ThemedCommands();
    static const std::vector<Drawn>& DrawnCommands();

    // The command's picture at size x size pixels: the theme's icon or the pictogram; an
    // invalid bitmap for a command in neither table or an icon the theme lacks.
    static wxBitmap Load(uint32_t command, int size);
    // The pictogram at size x size pixels.
    static wxBitmap Draw(Pictogram pictogram, int size);
    // Adds every picture at 32 and 16 pixels, in place of the strips' images of the same
    // commands; the commands whose picture could not be had.
    static std::vector<uint32_t> Register(CommandImages& images);
};
