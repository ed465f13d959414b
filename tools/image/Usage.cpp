/*
 * Holds the help text of the tool, which both the entry point and each command's operand parsing
 * hand to the command line parser. It describes the three commands, every option of build with its
 * default and range, and the exit codes the commands promise: 0 for success, 1 for a refused,
 * unreadable or unwritable file, 2 for usage errors. The text is prose only; none of the defaults
 * or ranges it names are checked or applied here, so a change to a command's behaviour needs a
 * matching change in this text.
 */
#include "tools/image/Commands.h"

namespace image {

// A raw string literal, so the text keeps its line breaks and column alignment exactly as laid
// out, and the option descriptions depend on that alignment. The extension list under inspect and
// the family table under --output name the same eight extensions. What it says of inspect and
// target, that a refusal puts the reason on standard error and nothing on standard output, is how
// both commands behave: each prints its report only after the file was read without a refusal.
const char* const kUsage = R"(Usage: tervex-image inspect FILE
  or:  tervex-image build -o FILE [OPTIONS]
  or:  tervex-image target FILE
  or:  tervex-image --help | --version

Reads and writes the firmware image files of the station tools.

inspect  Reads FILE with the reader its extension selects (.tvxp .35p .62p .351p .621p
         .352p .622p block images, .34p directory images; any letter case) and prints
         the layout, the image texts, the record counts and what a controller reports
         after a download of it: "reported model", "reported version" and "reported
         CRC" (the target a station takes from the image). Exit code 0 when the image
         reads, 1 when it is refused or cannot be read (the reason goes to standard
         error, nothing to standard output), 2 for a usage error or an unknown
         extension.

build    Writes an image with every count, sum and check value right. The firmware
         starts with the identity block the controller reports after a download
         (model, version and the family's type name), then, in a block image, the
         table of its extension sections, then the payload. Exit code 0 when
         written, 1 when the image cannot be made or written, 2 for a usage error.

target   Reads FILE, a settings file of the update tool (TervexUpdate.ini), as the
         tool reads it when it starts (its presets, then every section of the file)
         and prints the first target entry: "image" (the image file beside the
         tool), "target model", "target version", "target CRC", and "from the
         presets" the ones the file leaves to the tool's presets (or none). Exit code
         0 when the tool reads the file, 1 when it reads nothing from it (missing, a
         folder, unreadable, or without a section: the reason goes to standard
         error, nothing to standard output), 2 for a usage error.

Options of build (--opt VALUE and --opt=VALUE alike):
  -o, --output FILE        image file to write (required); its extension is the
                           family's: .tvxp 3100, .34p 3400, .35p 3500, .62p 6200,
                           .351p 3510, .621p 6210, .352p 3520, .622p 6220
  --family NUMBER          3100 3400 3500 6200 3510 6210 3520 6220 (default: the
                           one FILE's extension names; another one is refused);
                           3400 writes a directory image, the others block images
  --style new|old          block header style (default new)
  --model NAME             model the controller reports (default: the family's
                           model-name prefix and 01, e.g. P3500-01)
  --version NAME           version the controller reports (default 01_A0)
  --no-identity            leave the identity block out: the controller keeps its
                           model and reports version NOID
  --header-model TEXT      model text of a new-style header, 4 characters
                           (default: the family number)
  --header-version TEXT    version text of a new-style header, 4 characters (default 0001)
  --interface U|R|I|C      interface code of a new-style header (default U)
  --touch CHAR             touch-points code, a for all points (default a)
  --customer CODE|none     customer code of a new-style header, -32768..32767
                           (default none)
  --payload FILE           firmware payload placed after the identity block
  --records N              generate the payload so that there are N main records
                           (default 64; not with --payload)
  --checksum VALUE         firmware checksum to reach, e.g. 0x85A0; set through
                           filler bytes after the payload (filler records are added
                           to a --payload image when needed)
  --sections A,B,C,D       block image: records of extension sections 1 to 4
                           (default 0,0,0,0; 4,0,0,0 for 3510 6210 3520 6220)
  --dir-sections A,B,...   directory image: records of sections 0, 1, ... (1 to 20
                           sections of at most 32 records; default 2,2)
  --dir-header-length N    directory image: 162 downloads the sections, 80 does not
                           (default 162)
  --seed N                 seed of generated content (default 1)

The controller checks (main records x 32) mod 65536, the firmware checksum and the
extension sections the table names, then reports the identity block's model and
version and, as its CRC, the checksum (for 3510 6210 3520 6220 plus the sum of
extension section 1), as build prints.

  -h, --help               show this help and exit
      --version            show the version and exit
)";

}  // namespace image
