// TFFormTagValues: the markers of a fill-in form and their values.
#include "documents/forms/form_tag_values.h"

void ClearTagInfo(TTagInfo& TagInfo) {
    TagInfo = TTagInfo{};
    TagInfo.Product = 99;
}
