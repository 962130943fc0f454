#include "result_list_fixture.h"

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "platform/message_recorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Student {
    Student(std::string n, std::vector<int> a = {}, int l = -1, std::string m = "")
        : name(std::move(n)), avoid(std::move(a)), locked(l), marker(std::move(m)) {}
    std::string name;
    std::vector<int> avoid; // class indices
    int locked;
    std::string marker; // "Y": a row that takes no part
};

class SameNamePeersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntimeValuesForTesting();
        SetMode("1");
    }
    void TearDown() override { SetMode(textstore::kSameNameModeDefault); }

    static void SetMode(const char* mode) {
        ConfigValue(TranslateText(textstore::kSameNameModeKey), mode, true);
    }

    // Students keyed by their names; the class-size list names the planned sizes.
    void Build(const std::vector<Student>& students, int classes, const std::string& sizes) {
        std::vector<ListRow> rows;
        for (const Student& s : students)
            rows.push_back({s.marker, {s.name, "1"}});
        LoadList(model, {"Name", "Sex"}, rows, 1, classes);
        model.m_classNumbers.RemoveAll();
        for (int c = 1; c <= classes; ++c)
            model.m_classNumbers.Add(c);
        const int n = model.m_nStudentCount;
        model.m_studentRows.RemoveAll();
        model.m_nameKeys.assign(static_cast<std::size_t>(n) * PlacementModel::kNameKeySlot, '\0');
        model.m_lockedClassOf.clear();
        int width = 0;
        for (const Student& s : students)
            width = std::max(width, static_cast<int>(s.avoid.size()));
        model.m_nAvoidWidth = width;
        model.m_avoidClassesOf.assign(static_cast<std::size_t>(n) * std::max(width, 1), -1);
        int index = 0;
        for (std::size_t row = 0; row < students.size(); ++row) {
            const Student& s = students[row];
            if (s.marker == "Y")
                continue;
            model.m_studentRows.Add(static_cast<int>(row));
            std::strcpy(model.m_nameKeys.data() + index * PlacementModel::kNameKeySlot, s.name.c_str());
            model.m_lockedClassOf.push_back(s.locked);
            std::copy(s.avoid.begin(), s.avoid.end(), model.m_avoidClassesOf.begin() + index * width);
            ++index;
        }
        RuntimeValue(textstore::kClassSizeListName, sizes, true);
        model.BuildSameNamePeers();
    }

    std::vector<int> PeerRow(int s) const {
        const int width = std::max(model.m_nPeerWidth, 1);
        return {model.m_sameNamePeers.begin() + s * width, model.m_sameNamePeers.begin() + (s + 1) * width};
    }

    std::string Line(int fileRow, const std::string& name, const char* key) const {
        const std::string comma = std::strncmp(key, ",_", 2) == 0 ? "" : ",";
        return "  " + TranslateText("Di") + std::to_string(fileRow) + TranslateText("Xing") + ",\"" + name +
               "\"" + comma + TranslateText(key) + "\r\n";
    }

    platform::ScopedMessageRecorder messages;
    PlacementModel model;
};

TEST_F(SameNamePeersTest, GroupsListTheOtherMembersInIndexOrder) {
    Build({{"A"}, {"B"}, {"B"}, {"C"}}, 2, "2,2,");
    EXPECT_EQ(model.m_nPeerWidth, 2);
    EXPECT_EQ(PeerRow(0), (std::vector<int>{-1, -1}));
    EXPECT_EQ(PeerRow(1), (std::vector<int>{2, -1}));
    EXPECT_EQ(PeerRow(2), (std::vector<int>{1, -1}));
    EXPECT_EQ(PeerRow(3), (std::vector<int>{-1, -1}));
    // The peers went to different classes.
    EXPECT_NE(model.m_classOf[1], model.m_classOf[2]);

    Build({{"X"}, {"X"}, {"X"}}, 3, "1,1,1,");
    EXPECT_EQ(model.m_nPeerWidth, 3);
    EXPECT_EQ(PeerRow(0), (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(PeerRow(1), (std::vector<int>{0, 2, -1}));
    EXPECT_EQ(PeerRow(2), (std::vector<int>{0, 1, -1}));
}

TEST_F(SameNamePeersTest, NoGroupWithoutRepeatedKeysOrInModeZero) {
    Build({{"A"}, {"B"}}, 2, "1,1,");
    EXPECT_EQ(model.m_nPeerWidth, 0);
    Build({{"A"}}, 1, "1,");
    EXPECT_EQ(model.m_nPeerWidth, 0);
    for (const char* mode : {"0", "5", "-1"}) {
        SetMode(mode);
        Build({{"A"}, {"A"}}, 2, "1,1,");
        EXPECT_EQ(model.m_nPeerWidth, 0) << mode;
        EXPECT_EQ(model.m_sameNamePeers, (std::vector<int>{-1, -1})) << mode;
    }
}

TEST_F(SameNamePeersTest, EqualRoomGoesToTheHigherClassFirst) {
    Build({{"A"}, {"B"}}, 2, "1,1,");
    EXPECT_EQ(model.m_classOf, (std::vector<int>{1, 0}));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(SameNamePeersTest, PeersEverywhereFallBackToTheLeastRoom) {
    Build({{"X"}, {"X"}, {"X"}}, 2, "2,1,");
    EXPECT_EQ(model.m_classOf, (std::vector<int>{0, 1, 1}));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.LastText(), Line(4, "X", textstore::kPeersEverywhereMessage));
}

TEST_F(SameNamePeersTest, MostConstrainedStudentsArePlacedFirst) {
    // Students 0 and 2 avoid every class, student 1 one class: 2 is handled before 0.
    Build({{"A", {0, 1, 2, 3}}, {"B", {0}}, {"C", {0, 1, 2, 3}}}, 4, "1,1,1,0,");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.LastText(), Line(4, "C", textstore::kAvoidedEveryClassMessage) +
                                       Line(2, "A", textstore::kAvoidedEveryClassMessage));
    EXPECT_NE(model.m_classOf[1], 0);
    for (int c : model.m_classOf)
        EXPECT_GE(c, 0);
}

TEST_F(SameNamePeersTest, AvoidingPeersIsGivenUpBeforeAvoidedClasses) {
    Build({{"X", {}, 0}, {"X", {1}}}, 2, "1,1,");
    EXPECT_EQ(model.m_classOf, (std::vector<int>{0, 0}));
    EXPECT_EQ(messages.LastText(), Line(3, "X", textstore::kAvoidedAllPeersMessage));
}

TEST_F(SameNamePeersTest, LockedStudentsKeepTheirClass) {
    Build({{"A", {1}, 1}, {"B"}}, 2, "1,1,");
    EXPECT_EQ(model.m_classOf, (std::vector<int>{1, 0}));
}

TEST_F(SameNamePeersTest, MessagesNameTheStudentsOwnRow) {
    Build({{"Gone", {}, -1, "Y"}, {"X"}, {"X"}, {"X"}}, 2, "2,1,");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.LastText(), Line(5, "X", textstore::kPeersEverywhereMessage));
}

TEST_F(SameNamePeersTest, AClassSizeListForOtherClassesFallsBackToTheEvenSplit) {
    Build({{"A"}, {"B"}, {"C"}}, 2, "5,");
    EXPECT_EQ(model.m_classOf, (std::vector<int>{0, 1, 0}));
}

} // namespace
