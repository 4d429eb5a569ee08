/*
 * Tells whether the current record holds unsaved input, judging blobs by their modified flag and
 * other fields by the dataset's state.
 */
#include "framework/RotinasBanco.h"

#include "db/Query.h"

namespace framework {

bool DataSetAlterado(const db::Query* Query)
{
    if (!Query || !Query->active() || Query->isEmpty())
        return false;
    for (const db::Field* campo : Query->fields()) {
        if (campo->isBlob()) {
            if (campo->modified())
                return true;
            continue;
        }
        switch (Query->state()) {
        case db::DataSetState::Edit:
            // The texts are compared, so a value changed and then typed back to the original does
            // not count as a change.
            if (campo->newValue().toString() != campo->oldValue().toString())
                return true;
            break;
        case db::DataSetState::Insert:
            if (!campo->isNull())
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace framework
