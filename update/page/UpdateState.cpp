/*
 * Returns the page to its pre-update state: flags cleared, buttons re-enabled, texts redrawn.
 */
#include "update/page/UpdatePage.h"

using namespace update_page;

void CUpdatePage::ResetUpdateState() {
    imageLoaded = eraseDone = downloadDone = updateDone = 0;
    EnableControl(kLoadImageButton, !settings.preLoadImage);
    EnableControl(kGoButton, !imagePath.empty());
    ShowTexts();
}
