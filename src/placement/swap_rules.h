// The swap rules with a shortcut for the common student: one that is not locked and has neither
// same-name peers nor classes to avoid can be swapped with any such student of another class.
#pragma once

#include "placement/placement_model.h"

#include <vector>

class SwapRules {
public:
    explicit SwapRules(const PlacementModel& model) : m_model(model), m_kind(model.m_nStudentCount, kFree) {
        for (int s = 0; s < model.m_nStudentCount; ++s) {
            if (model.m_lockedClassOf[s] >= 0)
                m_kind[s] = kLocked;
            else if ((model.m_nPeerWidth > 0 &&
                      model.m_sameNamePeers[static_cast<std::size_t>(s) * model.m_nPeerWidth] != -1) ||
                     (model.m_nAvoidWidth > 0 &&
                      model.m_avoidClassesOf[static_cast<std::size_t>(s) * model.m_nAvoidWidth] != -1))
                m_kind[s] = kRuled;
        }
    }
    bool Locked(int s) const { return m_kind[s] == kLocked; }
    // The student is in another class than i's (class ci) and the swap passes every rule.
    bool Admissible(int i, int ci, int j) const {
        const int cj = m_model.m_classOf[j];
        if (cj == ci || m_kind[j] == kLocked)
            return false;
        if (m_kind[i] == kFree && m_kind[j] == kFree)
            return true;
        return m_model.IsSwapAdmissible(i, j);
    }

private:
    enum : char { kFree, kRuled, kLocked };
    const PlacementModel& m_model;
    std::vector<char> m_kind;
};
