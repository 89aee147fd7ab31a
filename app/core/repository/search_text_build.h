#pragma once
#include "note.h"

#include <QList>
#include <vector>

namespace diary {

// The search texts of `notes`, in their order, made in parts on this thread and on the pool's
// workers that are free: the first search of a long diary waits for a fraction of the time one
// thread takes. Each part's texts are packed together. Throws what making a text threw.
std::vector<SearchText> buildSearchTexts(const QList<Note>& notes);

} // namespace diary
