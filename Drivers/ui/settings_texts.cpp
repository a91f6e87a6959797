/*
 * Holds the fixed wording shown by the settings dialog as constant data, with no logic. The
 * header's extern declarations give these const objects external linkage, so this include has to
 * stay: without it they would be local to this source file and other users would fail to link.
 * Everything is built from string literals, so the pointers stay valid for the whole run and
 * nobody frees them.
 */
#include "Drivers/ui/settings_texts.h"

namespace nj4 {

// Entries are found by position, so a new or moved entry changes what an existing index shows:
// index 1 is the ordered dither, index 5 the multi-custom screen. The outer braces belong to
// std::array and the inner ones to the array inside it. The length 6 is repeated in the header;
// fewer entries would compile and leave null pointers at the end.
const std::array<DitherText, 6> kDitherTexts = {{
    {"Error Diffusion (Floyd Steinburg)", "Error Diffusion",
     "Error Diffusion (Floyd Steinburg) is a high quality dither. It is ideal for gradual blends, and detailed "
     "artwork. It is not suited for high speed applications due to increased file size, and processing time."},
    {"Bayer Ordered Dither ", "Ordered Dither",
     "Ordered Dither (Bayer) is a dispersed dot dither. It requires very little time to calculate, and produces "
     "very small output files, making it ideal for high speed applications. It is not suited for very subtle "
     "graduations, and suffers from slight banding."},
    {"Fine Dispersed Dot FM Screen", "Fine Dispersed Dot Screen",
     "Fine FM Screen is a high quality stochastic dispersed dot screen. It represents the best compromise between "
     "the quality of error diffusion, and the processing speed of Ordered dither. It offers a more uniform "
     "pattern, avoiding worm like artifacts, at the expense of appearing slightly grainy."},
    {"Clustered Halftone Dot", "Clustered Dot Screen",
     "Clustered Dot Screens are useful for printers that have difficulty printing individual dots. They are also "
     "less sensative to individual machines, making them suitable when no profile information is available."},
    {"Custom Screen (user defined)", "Custom Screen",
     "Custom Screens can be created using the Screen Editor utility. This allows application specific screens to "
     "be implimented by the user."},
    {"Multi-Custom Screen (user defined)", "Multi-Custom Screen",
     "Multi-Custom Screens can be created using the Screen Editor utility. Allowing precalculated screen rotations "
     "to improve both speed and output quality."},
}};

const char* const kNoiseDescription =
    "Random Noise helps breakup structured artifacts. If you apply too much noise, the result will be too grainy. "
    "For best results, use between 4 and 16.";

// Carries its own line breaks, here as CR LF pairs, while the queue question below uses a bare CR.
const char* const kGcrNote =
    "Note: Different profiles require a particular setting, which will be set when the profile is "
    "selected.\r\n\r\nIf you alter this setting, you will get unexpected results.";

const char* const kProfileSheetText =
    "You can print out a Profile Sheet to suit your ink/media and send it to Ostrand Corp. Ltd to create it for "
    "you.";

const char* const kAddQueueQuestion =
    "You need to select an installed print queue.\rThis printer is used to spool printjobs using CUPS\rIf you do "
    "not have a printer installed already, you can install a Generic / Text Only Printer.\r\rMake sure to set the "
    "correct port, ie the printer's device URI.\r\rInstall a print queue?";

const char* const kSpoolFileText = "Transmit a prn file directly to your printer.";

// Each name begins with its own index, so text and position must change together: element 4 reads
// "4. Green/Lt Cyan".
const std::array<const char*, 8> kChannelNames = {"0. Black",     "1. Cyan",          "2. Magenta",
                                                  "3. Yellow",    "4. Green/Lt Cyan", "5. Orange/Lt. Mag.",
                                                  "6. Med. Cyan", "7. Med. Magenta"};

}  // namespace nj4
