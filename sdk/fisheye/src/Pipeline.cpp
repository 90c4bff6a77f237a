/*
 * Builds each transform from the public fields. Three const helpers make the base matrices and the
 * getters multiply them, with the rightmost factor acting first on a column vector. A returned
 * reference stays tied to its slot, so a later call that fills that slot changes what it shows.
 */
#include "Pipeline.h"

Matrix4f Pipeline::World() const
{
    Matrix4f s, r, t;
    s.InitScaleTransform(scale.x, scale.y, scale.z);
    r.InitRotateTransform(rotation.x, rotation.y, rotation.z);
    t.InitTranslationTransform(position.x, position.y, position.z);
    // Translation comes last so that neither scale nor rotation alters the position.
    return t * r * s;
}

Matrix4f Pipeline::View() const
{
    Matrix4f t, c;
    t.InitTranslationTransform(-cameraPos.x, -cameraPos.y, -cameraPos.z);
    c.InitCameraTransform(cameraTarget, cameraUp);
    return c * t;
}

Matrix4f Pipeline::Projection() const
{
    Matrix4f p;
    p.InitPersProjTransform(perspective);
    return p;
}

const Matrix4f& Pipeline::GetWorldTrans()
{
    m_world = World();
    return m_world;
}

const Matrix4f& Pipeline::GetViewTrans()
{
    m_view = View();
    return m_view;
}

const Matrix4f& Pipeline::GetProjTrans()
{
    m_proj = Projection();
    return m_proj;
}

const Matrix4f& Pipeline::GetVPTrans()
{
    m_vp = Projection() * View();
    return m_vp;
}

const Matrix4f& Pipeline::GetWVPTrans()
{
    m_wvp = Projection() * View() * World();
    return m_wvp;
}

const Matrix4f& Pipeline::GetWVTrans()
{
    m_wv = View() * World();
    return m_wv;
}

const Matrix4f& Pipeline::GetWPTrans()
{
    m_wp = Projection() * World();
    return m_wp;
}

const Matrix4f& Pipeline::GetWVOrthoPTrans()
{
    Matrix4f o;
    o.InitOrthoProjTransform(ortho);
    // Shares m_wvp with GetWVPTrans, so a reference kept from that call now shows the orthographic
    // product.
    m_wvp = o * View() * World();
    return m_wvp;
}
