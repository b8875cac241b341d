// The look through an OBJ file's text for the first face corner whose texture coordinate or normal
// names no entry of its list: which corner it finds, and where a comment ends a face.
#include <gtest/gtest.h>

#include <string>

#include "ObjIndices.h"

namespace {

// Three positions, two texture coordinates and one normal before the faces of every row.
const std::string kLists = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n";

struct ScanCase {
    const char* name;
    std::string faces;     // after the lists, from line 7 on
    const char* expected;  // the fault described, or "" for none
};

class ObjIndices : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ObjIndices, FindsTheFirstCornerOutsideItsListsOnTheFaceLinesOwnText)
{
    const ObjIndexFault fault = findObjIndexOutsideLists(kLists + GetParam().faces);
    EXPECT_EQ(fault.found() ? describeObjIndexFault(fault) : std::string(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ObjIndices,
    ::testing::Values(
        ScanCase{"AllInside", "f 1/1/1 2/2/1 3/2/1\n", ""},
        ScanCase{"TextureCoordinateAndNormalOutside", "f 1/1/1 2/2/1 3/9/9\n",
                 "line 7: face corner 3/9/9 names texture coordinate 9 of 2 and normal 9 of 1"},
        ScanCase{"NormalOutsideAfterAFaceWithout", "f 1/1 2/2 3/2\nf 1//1 2//1 3//2\n",
                 "line 8: face corner 3//2 names normal 2 of 1"},
        ScanCase{"IndexZero", "f 1/0/1 2/2/1 3/2/1\n", "line 7: face corner 1/0/1 names texture coordinate 0 of 2"},
        // A negative index counts back from the entries before the face, not from all of the file's.
        ScanCase{"NegativeIndexPastTheEntriesBeforeTheFace", "f -3/-3/-1 -2/-2/-1 -1/-1/-1\nvt 0.5 0.5\n",
                 "line 7: face corner -3/-3/-1 names texture coordinate -3 of 2"},
        ScanCase{"PositiveIndexOfAnEntryAfterTheFace", "f 1/3/1 2/2/1 3/2/1\nvt 0.5 0.5\n", ""},
        // A comment ends its own line's corners, and only those.
        ScanCase{"CommentBeforeTheCornerOnItsLine", "f 1/1/1 2/2/1 3/2/1 # 3/9/9\n", ""},
        ScanCase{"CommentRightAfterACorner", "f 1/1/1 2/2/1 3/2/1#3/9/9\n", ""},
        ScanCase{"CommentOnTheNextLine", "f 1/1/1 2/2/1 3/9/1\n# 1/1/1\n",
                 "line 7: face corner 3/9/1 names texture coordinate 9 of 2"},
        ScanCase{"CommentsAboveAndBelow", "# top\nf 1/1/1 2/2/1 3/2/9\nf 1/1/1 2/2/1 3/2/1 # end\n# bottom",
                 "line 8: face corner 3/2/9 names normal 9 of 1"},
        ScanCase{"LastLineWithoutAnEnd", "# 1/1/1\nf 1/1/1 2/2/1 3/9/1",
                 "line 8: face corner 3/9/1 names texture coordinate 9 of 2"},
        ScanCase{"WindowsLineEnds", "f 1/1/1 2/2/1 3/2/1\r\nf 1/1/1 2/2/1 3/3/1\r\n",
                 "line 8: face corner 3/3/1 names texture coordinate 3 of 2"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
