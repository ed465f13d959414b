#pragma once
// Dialog template 129: the update page's controls, where they sit and how they start.
#include "platform/Dialog.h"

namespace update_page {

const platform::DialogTemplate& UpdatePageTemplate();

}  // namespace update_page
