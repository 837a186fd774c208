// The kept pass: where it lies, measured as it was composed, fitted to the window on each showing.
#include "kept_pass.h"

#include <cstring>

void KeptPass::keep(const char* pass, std::size_t size, WindowSize measured, const char* question)
{
    if (!fitting_)
        return forget();
    text_ = pass;
    size_ = size;
    needed_ = measured;
    if (question != nullptr)
        needed_ = sizeWithQuestionUnder(needed_, question);
    fits_ = fitsIn(needed_, window_);
}

char* KeptPass::writeNotice(char* out, std::size_t room) const
{
    if (smallWindowNoticeRoom(notice_) > room)
        return nullptr;
    return writeSmallWindowNotice(notice_, needed_, window_, out);
}
