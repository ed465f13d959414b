/*
 * Maps the signed customer code stored in a block-image header to a display name through a fixed
 * table of kCustomerCount entries, indexed directly by the code. The array's declared size fixes
 * the valid range. A table with fewer initialisers would leave its trailing entries as empty
 * views, and an empty result looks the same as an out-of-range code. CustomerSuffix in the image
 * texts turns an empty name into "Unknown".
 */
#include "update/image/CustomerNames.h"

namespace image {

// Entries 0 and 1 are the maker itself; the rest are fixed when the tool is built.
const std::array<std::string_view, kCustomerCount> CustomerNameTable = {
    "ZORV", "ZORV",
    "Aldric Panels", "Aldric Display Works", "Aldric Instruments",
    "Bramen Kiosk Systems", "Bramen Touch Ltd.", "Bramen Terminals",
    "Caldor Display Works", "Caldor Instruments", "Caldor Panels",
    "Dunvale Touch Ltd.", "Dunvale Terminals", "Dunvale Kiosk Systems",
    "Eskar Instruments", "Eskar Panels", "Eskar Display Works",
    "Falwyn Terminals", "Falwyn Kiosk Systems", "Falwyn Touch Ltd.",
    "Gorran Panels", "Gorran Display Works", "Gorran Instruments",
    "Hesket Kiosk Systems", "Hesket Touch Ltd.", "Hesket Terminals",
    "Ilmar Display Works", "Ilmar Instruments", "Ilmar Panels",
    "Jorvane Touch Ltd.", "Jorvane Terminals", "Jorvane Kiosk Systems",
    "Kestrin Instruments", "Kestrin Panels", "Kestrin Display Works",
    "Lomar Terminals", "Lomar Kiosk Systems", "Lomar Touch Ltd.",
    "Morwen Panels", "Morwen Display Works", "Morwen Instruments",
    "Nerith Kiosk Systems", "Nerith Touch Ltd.", "Nerith Terminals",
    "Orvane Display Works", "Orvane Instruments", "Orvane Panels",
    "Pellan Touch Ltd.", "Pellan Terminals", "Pellan Kiosk Systems",
    "Quorin Instruments", "Quorin Panels", "Quorin Display Works",
    "Ruskel Terminals", "Ruskel Kiosk Systems", "Ruskel Touch Ltd.",
    "Selwyn Panels", "Selwyn Display Works", "Selwyn Instruments",
    "Tavor Kiosk Systems", "Tavor Touch Ltd.", "Tavor Terminals",
    "Ulvar Display Works", "Ulvar Instruments", "Ulvar Panels",
    "Varnick Touch Ltd.", "Varnick Terminals", "Varnick Kiosk Systems",
    "Wenlow Instruments", "Wenlow Panels", "Wenlow Display Works",
    "Yarrow Terminals", "Yarrow Kiosk Systems", "Yarrow Touch Ltd.",
    "Zentis Panels", "Zentis Display Works", "Zentis Instruments",
    "Arbel Kiosk Systems", "Arbel Touch Ltd.", "Arbel Terminals",
    "Belmor Display Works", "Belmor Instruments", "Belmor Panels",
    "Corvane Touch Ltd.", "Corvane Terminals", "Corvane Kiosk Systems",
    "Dravik Instruments", "Dravik Panels", "Dravik Display Works",
    "Elwin Terminals", "Elwin Kiosk Systems", "Elwin Touch Ltd.",
    "Fennick Panels", "Fennick Display Works", "Fennick Instruments",
    "Galvor Kiosk Systems", "Galvor Touch Ltd.", "Galvor Terminals",
    "Harrik Display Works", "Harrik Instruments", "Harrik Panels",
    "Istrel Touch Ltd.", "Istrel Terminals", "Istrel Kiosk Systems",
    "Jandor Instruments", "Jandor Panels", "Jandor Display Works",
    "Kelvane Terminals", "Kelvane Kiosk Systems", "Kelvane Touch Ltd.",
    "Lunmar Panels", "Lunmar Display Works", "Lunmar Instruments",
    "Mirrow Kiosk Systems", "Mirrow Touch Ltd.", "Mirrow Terminals",
    "Norrel Display Works", "Norrel Instruments", "Norrel Panels",
    "Ostvik Touch Ltd.", "Ostvik Terminals", "Ostvik Kiosk Systems",
    "Prandel Instruments", "Prandel Panels", "Prandel Display Works",
    "Rovane Terminals", "Rovane Kiosk Systems", "Rovane Touch Ltd.",
    "Suvar Panels", "Suvar Display Works", "Suvar Instruments",
};

// The image texts pass a header code read as signed 16 bits, so stored bytes FF FF arrive here as
// -1 and come back empty.
std::string_view CustomerName(int code)
{
    // Both bounds are needed because the code is signed; a code equal to kCustomerCount (131) is
    // already past the end.
    if (code < 0 || code >= kCustomerCount)
        return {};
    // The conversion to size_t happens only after the range check, so the index is always 0..130.
    return CustomerNameTable[static_cast<std::size_t>(code)];
}

}  // namespace image
