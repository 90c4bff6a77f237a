#ifndef VN_FISH_PIPELINE_H
#define VN_FISH_PIPELINE_H

#include "Matrix4f.h"

// Composes the world, view and projection matrices of one view. Every getter recomputes its
// matrix from the fields, stores it in its slot and returns that slot.
class Pipeline {
public:
    Vector3f scale{1.0f, 1.0f, 1.0f};
    Vector3f position;
    Vector3f rotation; // Euler angles in degrees
    vnPersProjInfo perspective{};
    vnOrthoProjInfo_S ortho{};
    Vector3f cameraPos;
    Vector3f cameraTarget;
    Vector3f cameraUp;

    const Matrix4f& GetWorldTrans();
    const Matrix4f& GetViewTrans();
    const Matrix4f& GetProjTrans();
    const Matrix4f& GetVPTrans();
    const Matrix4f& GetWVPTrans();
    const Matrix4f& GetWVTrans();
    const Matrix4f& GetWPTrans();
    // Ortho*View*World, stored in the world-view-projection slot.
    const Matrix4f& GetWVOrthoPTrans();

private:
    Matrix4f World() const;
    Matrix4f View() const;
    Matrix4f Projection() const;

    Matrix4f m_wvp;
    Matrix4f m_vp;
    Matrix4f m_wp;
    Matrix4f m_wv;
    Matrix4f m_world;
    Matrix4f m_view;
    Matrix4f m_proj;
};

#endif
