// Places every student of the loaded list, for the tests and benchmarks that write classes into a copy.
#pragma once

#include "placement/placement_model.h"

namespace test_placement {

// Every student of the loaded list, one a row, placed in turn in one of classes 1 to classes, as a
// finished placement leaves them.
inline void PlaceEveryStudent(int classes) {
    PlacementModel& m = thePlacementModel;
    m.m_studentRows.RemoveAll();
    m.m_classOf.assign(static_cast<std::size_t>(m.m_nStudentCount), 0);
    for (int s = 0; s < m.m_nStudentCount; ++s) {
        m.m_studentRows.Add(s);
        m.m_classOf[static_cast<std::size_t>(s)] = s % classes;
    }
    m.m_classNumbers.RemoveAll();
    for (int c = 1; c <= classes; ++c)
        m.m_classNumbers.Add(c);
    m.m_nHasResult = 1;
}

} // namespace test_placement
