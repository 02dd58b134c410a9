#pragma once
// The three sample levels of track 1 (race, slalom, brake test), laid out
// around the race's fixed lines and gates, with the track-piece meshes they
// place and the three terrain textures those pieces are painted from.

#include <string>

#include "LevelFileWriter.h"
#include "SvmWriter.h"

namespace tools {

// Writes under bundleDir: "data/tracks/track01_race.w2b", "..._slalom.w2b",
// "..._brake.w2b", the pieces "data/meshes/track01/<stem>.svm" and
// "data/textures/tracks/tex_track01_terrain_<race|slalom|brake>.svi".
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
    kPieceBrakeStraight = 2603, // the brake zone
    kPieceFullRoad = 1087,      // corners and the slalom hall
    kPieceGrass = 2335,
    kPieceWall = 1604,          // a wall along the local +x edge
    kPieceBackdrop = 8304,      // the ground under the whole race track
};

}  // namespace tools
