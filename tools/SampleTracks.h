#pragma once
// The sample race level of track 1, laid out around the race's fixed lines,
// with the track-piece meshes it places and the terrain texture those pieces
// are painted from; the slalom hall and brake strip come from SampleHalls.

#include <string>

#include "LevelFileWriter.h"
#include "SvmWriter.h"

namespace tools {

// Writes under bundleDir: "data/tracks/track01_race.w2b", the pieces
// "data/meshes/track01/<stem>.svm", "data/textures/tracks/tex_track01_terrain_race.svi"
// and everything WriteSampleHalls writes.
// False when a file cannot be written.
bool WriteSampleTracks(std::string const& bundleDir);

// The level files' content; kind 0 race, 1 slalom, 2 brake test.
LevelFileContent SampleLevel(int kind);

// The mesh of a track piece the sample levels place (false for any other id).
bool SampleTrackPieceMesh(unsigned short id, SvmFile& out);

// Track pieces the sample levels place.
enum SamplePiece : unsigned short {
    kPieceStraight = 1062,      // road along local z, kerbs, grass
    kPieceGravelStraight = 1088,  // road, kerbs, gravel traps
    kPieceTunnel = 1081,        // road under a roof between two walls
    kPieceFullRoad = 1087,      // a plate of plain road
    kPieceGrass = 2335,
    kPieceWall = 1604,          // a wall along the local +x edge
    kPieceTyreWall = 1601,      // a tyre wall along local +x, the barrier of a straight
    kPieceBackdrop = 8304,      // the ground under the whole race track
};

}  // namespace tools
