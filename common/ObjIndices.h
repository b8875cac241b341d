#pragma once
#include <string>

// A Wavefront OBJ face corner (position/texture coordinate/normal) whose texture coordinate or
// normal lies outside the file's lists is not refused by the importer: it drops the texture
// coordinates, or the normals, of the whole mesh the face is in, and says nothing. Only the file
// itself can tell why a mesh came without them.

// The first corner of the file whose texture coordinate or normal names no entry of its list.
struct ObjIndexFault {
    unsigned line = 0;   // where the face is, counted from 1; 0: no such corner
    std::string corner;  // as the file writes it, say "16/9999/9999"
    // For each list the corner names outside it: the index as written and the entries it could
    // name (all of the file's for a positive index, those before the face for a negative one).
    bool texCoordOutside = false;
    long long texCoord = 0;
    unsigned long texCoords = 0;
    bool normalOutside = false;
    long long normal = 0;
    unsigned long normals = 0;

    bool found() const { return line != 0; }
};

// Looks through the text of an OBJ file for such a corner. Lines that do not read as a face or a
// list entry are passed over: the importer has the last word on them.
ObjIndexFault findObjIndexOutsideLists(const std::string& text);

// "line 59: face corner 16/9999/9999 names texture coordinate 9999 of 16 and normal 9999 of 16"
std::string describeObjIndexFault(const ObjIndexFault& fault);

// The lists that a mesh loses for the fault: "texture coordinates", "normals" or both.
std::string listsLostTo(const ObjIndexFault& fault);
