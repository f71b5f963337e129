// Draws the reference pictures of the renderer's newer features (bitmap
// filters, blend modes, 9-slice scaling, opaque backgrounds, text-field boxes
// and the drawing API) without any of the player's code: geometry through
// Java2D, filters and blend modes by the formulas of public documents, worked
// out here pixel by pixel in floating point. The renderer test builds the same
// scenes as movies and compares. Run with any JDK (see README.md):
//   javac RefPics.java && java -Djava.awt.headless=true RefPics OUTDIR
import java.awt.AlphaComposite;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.LinearGradientPaint;
import java.awt.RadialGradientPaint;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Path2D;
import java.awt.geom.Point2D;
import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;

public class RefPics {
    static File dir;

    // ------------------------------------------------------------ float pictures
    // Premultiplied RGBA planes, values 0..1.
    static final class Pic {
        final int w, h;
        final double[][] c; // r, g, b, a
        Pic(int w, int h) { this.w = w; this.h = h; c = new double[4][w * h]; }
        Pic copy() { Pic p = new Pic(w, h); for (int k = 0; k < 4; k++) p.c[k] = c[k].clone(); return p; }
        double at(int k, int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : c[k][y * w + x]; }
    }

    static Graphics2D smooth(BufferedImage img) {
        Graphics2D g = img.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setRenderingHint(RenderingHints.KEY_RENDERING, RenderingHints.VALUE_RENDER_QUALITY);
        g.setRenderingHint(RenderingHints.KEY_COLOR_RENDERING, RenderingHints.VALUE_COLOR_RENDER_QUALITY);
        return g;
    }

    static Pic fromImage(BufferedImage img) {
        Pic p = new Pic(img.getWidth(), img.getHeight());
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                int v = img.getRGB(x, y); // straight ARGB
                double a = (v >>> 24) / 255.0;
                int i = y * p.w + x;
                p.c[0][i] = ((v >> 16) & 255) / 255.0 * a;
                p.c[1][i] = ((v >> 8) & 255) / 255.0 * a;
                p.c[2][i] = (v & 255) / 255.0 * a;
                p.c[3][i] = a;
            }
        return p;
    }

    // The picture over an opaque stage colour, written as a PNG.
    static void save(Pic p, Color stage, String name) throws Exception {
        BufferedImage out = new BufferedImage(p.w, p.h, BufferedImage.TYPE_INT_RGB);
        double[] s = {stage.getRed() / 255.0, stage.getGreen() / 255.0, stage.getBlue() / 255.0};
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                int i = y * p.w + x;
                double a = clamp(p.c[3][i]);
                int[] v = new int[3];
                for (int k = 0; k < 3; k++) v[k] = (int) Math.round(clamp(clamp(p.c[k][i]) + s[k] * (1 - a)) * 255);
                out.setRGB(x, y, (v[0] << 16) | (v[1] << 8) | v[2]);
            }
        ImageIO.write(out, "png", new File(dir, name));
    }

    static void save(BufferedImage img, String name) throws Exception { ImageIO.write(img, "png", new File(dir, name)); }

    static double clamp(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

    // a over b, both premultiplied.
    static Pic over(Pic a, Pic b) {
        Pic o = new Pic(a.w, a.h);
        for (int i = 0; i < a.w * a.h; i++)
            for (int k = 0; k < 4; k++) o.c[k][i] = a.c[k][i] + b.c[k][i] * (1 - a.c[3][i]);
        return o;
    }

    // ------------------------------------------------------------ geometry
    // Coordinates go through whole twips, as the movie stores them.
    static double tw(double px) { return Math.round(px * 20) / 20.0; }

    // A circle as eight quadratic curves, the way the test movie writes it.
    static void circle(Path2D.Double p, double cx, double cy, double r) {
        double k = r / Math.cos(Math.PI / 8);
        p.moveTo(tw(cx + r), tw(cy));
        for (int i = 1; i <= 8; i++) {
            double a = i * Math.PI / 4, m = a - Math.PI / 8;
            p.quadTo(tw(cx + k * Math.cos(m)), tw(cy + k * Math.sin(m)), tw(cx + r * Math.cos(a)), tw(cy + r * Math.sin(a)));
        }
        p.closePath();
    }

    static Color rgb(int v) { return new Color((v >> 16) & 255, (v >> 8) & 255, v & 255); }
    static Color rgba(int v, int a) { return new Color((v >> 16) & 255, (v >> 8) & 255, v & 255, a); }

    // The object every filter picture starts from (160 x 120 stage): an orange
    // rectangle 30..75 x 30..90 and a blue circle of radius 25 at 105, 60.
    static Pic filterObject() { return filterObject(1); }

    // The same, the stage drawn `zoom` times its size.
    static Pic filterObject(int zoom) {
        BufferedImage img = new BufferedImage(160 * zoom, 120 * zoom, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = smooth(img);
        g.scale(zoom, zoom);
        g.setColor(rgb(0xF07814));
        g.fillRect(30, 30, 45, 60);
        g.setColor(rgb(0x1E3CC8));
        Path2D.Double c = new Path2D.Double();
        circle(c, 105, 60, 25);
        g.fill(c);
        g.dispose();
        return fromImage(img);
    }

    // Ten vertical stripes 10 pixels wide, 30..130 x 30..90 (the convolution's object).
    static final int[] STRIPES = {0xE02020, 0xF0D020, 0x20A040, 0x20C0C0, 0x2040E0, 0x8020C0, 0xFFFFFF, 0x000000, 0x808080, 0xF08040};
    static Pic stripesObject() {
        BufferedImage img = new BufferedImage(160, 120, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = img.createGraphics();
        for (int i = 0; i < STRIPES.length; i++) {
            g.setColor(rgb(STRIPES[i]));
            g.fillRect(30 + 10 * i, 30, 10, 60);
        }
        g.dispose();
        return fromImage(img);
    }

    // ------------------------------------------------------------ filters
    // A box of `width` pixels centred on each pixel, its end pixels weighed by
    // the part of them it covers; `passes` times along x, then along y.
    static void boxBlur(double[] v, int w, int h, double bx, double by, int passes) {
        for (int n = 0; n < passes; n++) {
            if (bx > 1) blur1d(v, w, h, 1, w, bx);
            if (by > 1) blur1d(v, h, w, w, 1, by);
        }
    }

    // Lines of `n` values `step` apart; `lines` lines `lineStep` apart.
    static void blur1d(double[] v, int n, int lines, int step, int lineStep, double width) {
        double half = width / 2;
        int reach = (int) Math.ceil(half - 0.5);
        double[] wt = new double[2 * reach + 1];
        for (int d = -reach; d <= reach; d++) {
            double lo = Math.max(d - 0.5, -half), hi = Math.min(d + 0.5, half);
            wt[d + reach] = Math.max(0, hi - lo) / width;
        }
        double[] line = new double[n];
        for (int l = 0; l < lines; l++) {
            int base = l * lineStep;
            for (int i = 0; i < n; i++) line[i] = v[base + i * step];
            for (int i = 0; i < n; i++) {
                double s = 0;
                for (int d = -reach; d <= reach; d++) {
                    int j = i + d;
                    if (j >= 0 && j < n) s += line[j] * wt[d + reach];
                }
                v[base + i * step] = s;
            }
        }
    }

    static double[] shift(double[] v, int w, int h, int dx, int dy) {
        double[] o = new double[v.length];
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int sx = x - dx, sy = y - dy;
                o[y * w + x] = sx < 0 || sy < 0 || sx >= w || sy >= h ? 0 : v[sy * w + sx];
            }
        return o;
    }

    static Pic blur(Pic p, double bx, double by, int passes) {
        Pic o = p.copy();
        for (int k = 0; k < 4; k++) boxBlur(o.c[k], o.w, o.h, bx, by, passes);
        return o;
    }

    // A picture of one colour (straight RGBA, alpha 0..1) with the given coverage per pixel.
    static Pic tinted(double[] cover, int w, int h, Color c, double alpha) {
        Pic o = new Pic(w, h);
        double[] s = {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0};
        for (int i = 0; i < cover.length; i++) {
            double a = clamp(cover[i]) * alpha;
            for (int k = 0; k < 3; k++) o.c[k][i] = s[k] * a;
            o.c[3][i] = a;
        }
        return o;
    }

    static Pic masked(Pic p, double[] mask, boolean inverse) {
        Pic o = p.copy();
        for (int i = 0; i < mask.length; i++) {
            double m = inverse ? 1 - mask[i] : mask[i];
            for (int k = 0; k < 4; k++) o.c[k][i] *= m;
        }
        return o;
    }

    // Drop shadow and glow: the object's alpha, offset along the angle, blurred,
    // times strength, in one colour; under the object, or inside it (inner), or
    // alone (knockout).
    static Pic shadow(Pic obj, Color col, double alpha, double bx, double by, double angleDeg, double dist,
                      double strength, int passes, boolean inner, boolean knockout) {
        return shadow(obj, col, alpha, bx, by, angleDeg, dist, strength, passes, inner, knockout, false);
    }

    // hide: the shadow alone, the object not drawn (the file's CompositeSource off).
    static Pic shadow(Pic obj, Color col, double alpha, double bx, double by, double angleDeg, double dist,
                      double strength, int passes, boolean inner, boolean knockout, boolean hide) {
        int w = obj.w, h = obj.h;
        double[] a = obj.c[3].clone();
        if (inner) for (int i = 0; i < a.length; i++) a[i] = 1 - a[i];
        double rad = Math.toRadians(angleDeg);
        a = shift(a, w, h, (int) Math.round(Math.cos(rad) * dist), (int) Math.round(Math.sin(rad) * dist));
        if (inner) { // beyond the picture's edge lies nothing of the object: full shadow
            int dx = (int) Math.round(Math.cos(rad) * dist), dy = (int) Math.round(Math.sin(rad) * dist);
            for (int y = 0; y < h; y++) for (int x = 0; x < w; x++) {
                int sx = x - dx, sy = y - dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) a[y * w + x] = 1;
            }
        }
        boxBlur(a, w, h, bx, by, passes);
        for (int i = 0; i < a.length; i++) a[i] = clamp(a[i] * strength);
        Pic s = tinted(a, w, h, col, alpha);
        if (hide && !inner) return s;
        if (inner) {
            Pic in = masked(s, obj.c[3], false);
            return knockout ? in : over(in, obj);
        }
        return knockout ? masked(s, obj.c[3], true) : over(obj, s);
    }

    // The colour of a filter gradient at position t (0..1), premultiplied.
    static double[] gradientAt(int[] colors, int[] alphas, int[] ratios, double t) {
        double r = t * 255;
        int n = colors.length;
        double[] out = new double[4];
        if (r < ratios[0]) return out; // nothing below the first stop
        int i = 0;
        while (i + 1 < n && ratios[i + 1] <= r) i++;
        int j = Math.min(i + 1, n - 1);
        double span = ratios[j] - ratios[i], f = span > 0 ? clamp((r - ratios[i]) / span) : 0;
        double a = (alphas[i] + (alphas[j] - alphas[i]) * f) / 255.0;
        for (int k = 0; k < 3; k++) {
            int ci = (colors[i] >> (16 - 8 * k)) & 255, cj = (colors[j] >> (16 - 8 * k)) & 255;
            out[k] = (ci + (cj - ci) * f) / 255.0 * a;
        }
        out[3] = a;
        return out;
    }

    // Gradient glow: the blurred, offset alpha looked up in the gradient, under the
    // object; inner: the blurred inverse alpha (as an inner glow's), on the object
    // within its shape.
    static Pic gradientGlow(Pic obj, int[] colors, int[] alphas, int[] ratios, double bx, double by, double angleDeg,
                            double dist, double strength, int passes) {
        return gradientGlow(obj, colors, alphas, ratios, bx, by, angleDeg, dist, strength, passes, false);
    }

    static Pic gradientGlow(Pic obj, int[] colors, int[] alphas, int[] ratios, double bx, double by, double angleDeg,
                            double dist, double strength, int passes, boolean inner) {
        int w = obj.w, h = obj.h;
        double rad = Math.toRadians(angleDeg);
        double[] a = obj.c[3].clone();
        if (inner) for (int i = 0; i < a.length; i++) a[i] = 1 - a[i];
        a = shift(a, w, h, (int) Math.round(Math.cos(rad) * dist), (int) Math.round(Math.sin(rad) * dist));
        boxBlur(a, w, h, bx, by, passes);
        Pic g = new Pic(w, h);
        for (int i = 0; i < a.length; i++) {
            double[] c = gradientAt(colors, alphas, ratios, clamp(a[i] * strength));
            for (int k = 0; k < 4; k++) g.c[k][i] = c[k];
        }
        return inner ? over(masked(g, obj.c[3], false), obj) : over(obj, g);
    }

    // Bevel: the blurred alpha seen from two copies offset by the distance towards
    // and away from the light (the angle gives where the shadow falls); where the
    // copy nearer the light holds more of the object the edge is lit, where the other
    // does it is in shadow. Inner: drawn on the object within its shape.
    static double[] bevelLight(Pic obj, double bx, double by, double angleDeg, double dist, int passes) {
        int w = obj.w, h = obj.h;
        double[] a = obj.c[3].clone();
        boxBlur(a, w, h, bx, by, passes);
        double rad = Math.toRadians(angleDeg);
        int dx = (int) Math.round(Math.cos(rad) * dist), dy = (int) Math.round(Math.sin(rad) * dist);
        double[] lit = shift(a, w, h, dx, dy), dark = shift(a, w, h, -dx, -dy);
        double[] d = new double[a.length];
        for (int i = 0; i < a.length; i++) d[i] = dark[i] - lit[i]; // > 0: lit, < 0: in shadow
        return d;
    }

    static Pic bevel(Pic obj, Color hi, Color sh, double bx, double by, double angleDeg, double dist, double strength, int passes) {
        return bevel(obj, hi, sh, bx, by, angleDeg, dist, strength, passes, "inner");
    }

    // type "inner": on the object within its shape; "outer": only outside it;
    // "full": over both.
    static Pic bevel(Pic obj, Color hi, Color sh, double bx, double by, double angleDeg, double dist, double strength,
                     int passes, String type) {
        double[] d = bevelLight(obj, bx, by, angleDeg, dist, passes);
        Pic e = new Pic(obj.w, obj.h);
        for (int i = 0; i < d.length; i++) {
            double v = clamp(Math.abs(d[i]) * strength);
            Color c = d[i] > 0 ? hi : sh;
            double[] s = {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0};
            for (int k = 0; k < 3; k++) e.c[k][i] = s[k] * v;
            e.c[3][i] = v;
        }
        if (type.equals("outer")) return over(obj, masked(e, obj.c[3], true));
        if (type.equals("full")) return over(e, obj);
        return over(masked(e, obj.c[3], false), obj);
    }

    // Gradient bevel: the lit side reads the gradient from its middle towards 0,
    // the shadowed side towards 255; inner.
    static Pic gradientBevel(Pic obj, int[] colors, int[] alphas, int[] ratios, double bx, double by, double angleDeg,
                             double dist, double strength, int passes) {
        double[] d = bevelLight(obj, bx, by, angleDeg, dist, passes);
        Pic e = new Pic(obj.w, obj.h);
        for (int i = 0; i < d.length; i++) {
            double v = clamp(Math.abs(d[i]) * strength);
            double t = (128 + (d[i] > 0 ? -v : v) * 127.5) / 255;
            double[] c = gradientAt(colors, alphas, ratios, clamp(t));
            for (int k = 0; k < 4; k++) e.c[k][i] = c[k];
        }
        return over(masked(e, obj.c[3], false), obj);
    }

    // Colour matrix on straight colour in 0..255 units (offsets in the same units).
    static Pic colorMatrix(Pic obj, double[] m) {
        Pic o = new Pic(obj.w, obj.h);
        for (int i = 0; i < obj.w * obj.h; i++) {
            double a = obj.c[3][i];
            double[] in = new double[4];
            for (int k = 0; k < 3; k++) in[k] = a > 0 ? obj.c[k][i] / a * 255 : 0;
            in[3] = a * 255;
            double[] out = new double[4];
            for (int r = 0; r < 4; r++)
                out[r] = Math.max(0, Math.min(255, m[5 * r] * in[0] + m[5 * r + 1] * in[1] + m[5 * r + 2] * in[2] + m[5 * r + 3] * in[3] + m[5 * r + 4]));
            double na = out[3] / 255;
            for (int k = 0; k < 3; k++) o.c[k][i] = out[k] / 255 * na;
            o.c[3][i] = na;
        }
        return o;
    }

    // Convolution over the object's own box (its pixels beyond the box repeat the
    // edge), on straight colour, sum / divisor + bias, alpha kept.
    static Pic convolution(Pic obj, int x0, int y0, int x1, int y1, int mx, int my, double[] k, double divisor, double bias) {
        return convolution(obj, x0, y0, x1, y1, mx, my, k, divisor, bias, true, 0, 0, true);
    }

    // Without clamp the pixels beyond the box are the filter's colour (straight,
    // with its alpha); without preserveAlpha the alpha is convolved as well.
    static Pic convolution(Pic obj, int x0, int y0, int x1, int y1, int mx, int my, double[] k, double divisor, double bias,
                           boolean clampEdges, int color, int alpha, boolean preserveAlpha) {
        Pic o = obj.copy();
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                double[] s = new double[4];
                for (int j = 0; j < my; j++)
                    for (int i = 0; i < mx; i++) {
                        int ux = x + i - mx / 2, uy = y + j - my / 2;
                        double[] straight = new double[4];
                        if (!clampEdges && (ux < x0 || uy < y0 || ux >= x1 || uy >= y1)) {
                            straight = new double[] {(color >> 16) & 255, (color >> 8) & 255, color & 255, alpha};
                        } else {
                            int sx = Math.max(x0, Math.min(x1 - 1, ux)), sy = Math.max(y0, Math.min(y1 - 1, uy));
                            int idx = sy * obj.w + sx;
                            double a = obj.c[3][idx];
                            for (int c = 0; c < 3; c++) straight[c] = a > 0 ? obj.c[c][idx] / a * 255 : 0;
                            straight[3] = a * 255;
                        }
                        for (int c = 0; c < 4; c++) s[c] += k[j * mx + i] * straight[c];
                    }
                int idx = y * obj.w + x;
                double a = preserveAlpha ? obj.c[3][idx] : Math.max(0, Math.min(255, s[3] / divisor + bias)) / 255;
                for (int c = 0; c < 3; c++) o.c[c][idx] = Math.max(0, Math.min(255, s[c] / divisor + bias)) / 255 * a;
                o.c[3][idx] = a;
            }
        return o;
    }

    static void filters() throws Exception {
        Color white = Color.WHITE;
        Pic obj = filterObject();
        save(blur(obj, 8, 4, 1), white, "filter-blur.png");
        save(blur(obj, 6, 6, 3), white, "filter-blur-high.png");
        save(shadow(obj, rgb(0x000000), 0.7, 6, 6, 45, 6, 1, 1, false, false), white, "filter-dropshadow.png");
        save(shadow(obj, rgb(0x000000), 1, 8, 8, 45, 5, 1, 2, true, false), white, "filter-innershadow.png");
        save(shadow(obj, rgb(0x204080), 1, 4, 4, 135, 8, 1.5, 1, false, true), white, "filter-shadow-knockout.png");
        save(shadow(obj, rgb(0x00C000), 1, 10, 10, 0, 0, 2, 2, false, false), white, "filter-glow.png");
        save(shadow(obj, rgb(0xFFFF00), 1, 12, 12, 0, 0, 1.5, 1, true, false), white, "filter-innerglow.png");
        save(bevel(obj, rgb(0xFFFFFF), rgb(0x000000), 5, 5, 45, 3, 1, 1), white, "filter-bevel.png");
        save(gradientGlow(obj, new int[] {0xFFFFFF, 0xFF00FF, 0x0000FF}, new int[] {0, 255, 255}, new int[] {0, 128, 255},
                          10, 10, 45, 0, 1, 1), white, "filter-gradientglow.png");
        save(gradientBevel(obj, new int[] {0xFFFFFF, 0x808080, 0x000000}, new int[] {255, 0, 255}, new int[] {0, 128, 255},
                           6, 6, 45, 4, 1, 1), white, "filter-gradientbevel.png");
        // The other kinds of the same filters.
        save(shadow(obj, rgb(0x000000), 0.7, 6, 6, 45, 6, 1, 1, false, false, true), white, "filter-shadow-hideobject.png");
        save(convolution(stripesObject(), 30, 30, 130, 90, 3, 3, new double[] {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0, false, 0x00FF00, 255, false),
             white, "filter-convolution-edges.png");
        save(bevel(obj, rgb(0xFFFFFF), rgb(0x000000), 5, 5, 45, 3, 1, 1, "outer"), white, "filter-bevel-outer.png");
        save(bevel(obj, rgb(0xFFFF80), rgb(0x400000), 6, 6, 60, 4, 1.5, 2, "full"), white, "filter-bevel-full.png");
        save(shadow(obj, rgb(0xC00000), 1, 8, 8, 0, 0, 1.5, 2, false, true), white, "filter-glow-knockout.png");
        save(gradientGlow(obj, new int[] {0xFFFFFF, 0xFFFF00, 0xFF0000}, new int[] {0, 255, 255}, new int[] {0, 100, 255},
                          8, 8, 45, 0, 2, 2, true), white, "filter-gradientglow-inner.png");
        // On a stage shown twice its size, blurs and distances grow with it.
        Pic big = filterObject(2);
        save(shadow(big, rgb(0x000000), 0.7, 12, 12, 45, 12, 1, 1, false, false), white, "filter-dropshadow-2x.png");
        save(bevel(big, rgb(0xFFFFFF), rgb(0x000000), 10, 10, 45, 6, 1, 1), white, "filter-bevel-2x.png");
        save(colorMatrix(obj, new double[] {0.3, 0.59, 0.11, 0, 20, 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, -20, 0, 0, 0, 0.5, 0}),
             white, "filter-colormatrix.png");
        save(convolution(stripesObject(), 30, 30, 130, 90, 3, 3, new double[] {-1, 0, 1, -2, 0, 2, -1, 0, 1}, 2, 128),
             white, "filter-convolution.png");
    }

    // ------------------------------------------------------------ blend modes
    // Stage 100 x 60: five backdrop bars 20 pixels wide; over them, from x 10 to
    // 90, three source bands: 10..25, 25..40 opaque, 40..52 at half alpha (128).
    static final int[] BARS = {0xE62828, 0x28B43C, 0x3250DC, 0x808080, 0xFAE6C8};
    static final int[] BANDS = {0xFFC800, 0x0078FF, 0xC800C8};
    static final int[] BAND_ALPHA = {255, 255, 128};
    static final int[] BAND_Y = {10, 25, 40, 52};

    static double blendChannel(int mode, double b, double s) {
        switch (mode) {
        case 3: return b * s;                                   // multiply
        case 4: return b + s - b * s;                           // screen
        case 5: return Math.max(b, s);                          // lighten
        case 6: return Math.min(b, s);                          // darken
        case 7: return Math.abs(b - s);                         // difference
        case 10: return 1 - b;                                  // invert
        case 13: return b <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);  // overlay: hard light with the layers swapped
        case 14: return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);  // hard light
        default: return s;
        }
    }

    static Pic doubled(Pic p) {
        Pic o = new Pic(p.w * 2, p.h * 2);
        for (int y = 0; y < o.h; y++)
            for (int x = 0; x < o.w; x++)
                for (int k = 0; k < 4; k++) o.c[k][y * o.w + x] = p.c[k][(y / 2) * p.w + x / 2];
        return o;
    }

    static void blends() throws Exception {
        int[] modes = {3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 11, 12};
        String[] names = {"multiply", "screen", "lighten", "darken", "difference", "add", "subtract", "invert",
                          "overlay", "hardlight", "alpha", "erase"};
        for (int m = 0; m < modes.length + 2; m++) {
            // The last two: subtract and invert again under a mask that shows x < 50 only.
            boolean masked = m >= modes.length;
            int mode = masked ? (m == modes.length ? 9 : 10) : modes[m];
            Pic p = new Pic(100, 60);
            for (int y = 0; y < 60; y++)
                for (int x = 0; x < 100; x++) {
                    int i = y * 100 + x, bar = BARS[x / 20];
                    double[] b = {((bar >> 16) & 255) / 255.0, ((bar >> 8) & 255) / 255.0, (bar & 255) / 255.0};
                    int band = -1;
                    for (int k = 0; k < 3; k++) if (x >= 10 && x < 90 && y >= BAND_Y[k] && y < BAND_Y[k + 1]) band = k;
                    if (masked && x >= 50) band = -1;
                    double as = band < 0 ? 0 : BAND_ALPHA[band] / 255.0;
                    double[] s = new double[3];
                    if (band >= 0) for (int k = 0; k < 3; k++) s[k] = ((BANDS[band] >> (16 - 8 * k)) & 255) / 255.0;
                    double alpha = 1;
                    for (int k = 0; k < 3; k++) {
                        double r;
                        if (mode == 8) r = Math.min(1, b[k] + as * s[k]);        // add: the premultiplied source added, capped
                        else if (mode == 9) r = Math.max(0, b[k] - as * s[k]);   // subtract: taken away, floored at 0
                        else if (mode == 11 || mode == 12) r = b[k];
                        else r = (1 - as) * b[k] + as * blendChannel(mode, b[k], s[k]);
                        p.c[k][i] = r;
                    }
                    // Alpha and erase work inside a layer: the backdrop keeps the source's
                    // alpha, or loses it; the white stage shows through.
                    if (mode == 11) alpha = as;
                    if (mode == 12) alpha = 1 - as;
                    for (int k = 0; k < 3; k++) p.c[k][i] *= alpha;
                    p.c[3][i] = alpha;
                }
            if (masked) {
                save(p, Color.WHITE, "blend-" + (mode == 9 ? "subtract" : "invert") + "-masked.png");
                continue;
            }
            save(p, Color.WHITE, "blend-" + names[m] + ".png");
            // A few again on a stage shown twice its size: each pixel becomes four.
            if (mode == 3 || mode == 9 || mode == 12) save(doubled(p), Color.WHITE, "blend-" + names[m] + "-2x.png");
        }
    }

    // ------------------------------------------------------------ vector features
    // 9-slice: a clip of a 100 x 80 rounded frame (blue, corner radius 16 as
    // quadratic curves) around a red 60 x 40 panel, grid 20..80 x 20..60, placed at
    // 10, 10 scaled 1.8 across and 1.25 down. Corners keep their size, edges stretch
    // along themselves only, the middle both ways.
    static double slice(double v, double b0, double b1, double g0, double g1, double s) {
        double before = g0 - b0, after = b1 - g1, shown = (b1 - b0) * s;
        double k = (shown - before - after) / (g1 - g0);
        return v <= g0 ? v - b0 : v >= g1 ? shown - (b1 - v) : before + (v - g0) * k;
    }

    static void roundedRect(Path2D.Double p, double x0, double y0, double x1, double y1, double r,
                            java.util.function.DoubleUnaryOperator fx, java.util.function.DoubleUnaryOperator fy) {
        double[][] pts = { // moveTo, then (line, curve control, curve end) around the box
            {x0 + r, y0}, {x1 - r, y0}, {x1, y0}, {x1, y0 + r}, {x1, y1 - r}, {x1, y1}, {x1 - r, y1},
            {x0 + r, y1}, {x0, y1}, {x0, y1 - r}, {x0, y0 + r}, {x0, y0}, {x0 + r, y0}};
        p.moveTo(fx.applyAsDouble(pts[0][0]), fy.applyAsDouble(pts[0][1]));
        for (int i = 1; i < pts.length; i += 3) {
            p.lineTo(fx.applyAsDouble(pts[i][0]), fy.applyAsDouble(pts[i][1]));
            p.quadTo(fx.applyAsDouble(pts[i + 1][0]), fy.applyAsDouble(pts[i + 1][1]),
                     fx.applyAsDouble(pts[i + 2][0]), fy.applyAsDouble(pts[i + 2][1]));
        }
        p.closePath();
    }

    static void nineSlice() throws Exception {
        BufferedImage img = new BufferedImage(200, 120, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 200, 120);
        java.util.function.DoubleUnaryOperator fx = v -> 10 + slice(v, 0, 100, 20, 80, 1.8);
        java.util.function.DoubleUnaryOperator fy = v -> 10 + slice(v, 0, 80, 20, 60, 1.25);
        Path2D.Double frame = new Path2D.Double(Path2D.WIND_EVEN_ODD);
        roundedRect(frame, 0, 0, 100, 80, 16, fx, fy);
        roundedRect(frame, 8, 8, 92, 72, 8, fx, fy);
        g.setColor(rgb(0x2040C0));
        g.fill(frame);
        Path2D.Double panel = new Path2D.Double();
        roundedRect(panel, 20, 20, 80, 60, 0.0001, fx, fy);
        g.setColor(rgb(0xD03030));
        g.fill(panel);
        g.dispose();
        save(img, "nineslice.png");
    }

    // opaqueBackground: a circle (radius 30 at 50, 50) and a triangle, each with its
    // bounding box filled in an opaque colour behind it.
    static void opaqueBackground() throws Exception {
        BufferedImage img = new BufferedImage(160, 100, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 160, 100);
        g.setColor(rgb(0xFFE080));
        g.fillRect(20, 20, 60, 60);
        Path2D.Double c = new Path2D.Double();
        circle(c, 50, 50, 30);
        g.setColor(rgb(0x3060C0));
        g.fill(c);
        g.setColor(rgb(0x80E0A0));
        g.fillRect(95, 15, 50, 70);
        Path2D.Double t = new Path2D.Double();
        t.moveTo(95, 85); t.lineTo(120, 15); t.lineTo(145, 85); t.closePath();
        g.setColor(rgb(0xC02060));
        g.fill(t);
        g.dispose();
        save(img, "opaquebackground.png");
    }

    // Text-field boxes (no text): the background fills the field's box; the border
    // is a crisp one-pixel line on the box's edges, the right and bottom ones on the
    // pixel just past the box, as one-pixel strokes on whole coordinates are drawn.
    static void box(Graphics2D g, int x, int y, int w, int h, Color bg, Color border) {
        if (bg != null) { g.setColor(bg); g.fillRect(x, y, w, h); }
        if (border != null) {
            g.setColor(border);
            g.fillRect(x, y, w + 1, 1);
            g.fillRect(x, y + h, w + 1, 1);
            g.fillRect(x, y, 1, h + 1);
            g.fillRect(x + w, y, 1, h + 1);
        }
    }

    static void textFields() throws Exception {
        BufferedImage img = new BufferedImage(200, 120, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = img.createGraphics();
        g.setColor(rgb(0xE0E0E0));
        g.fillRect(0, 0, 200, 120);
        box(g, 10, 10, 120, 30, rgb(0xFFFFCC), rgb(0xCC0000));  // script: background and border colours
        box(g, 10, 60, 60, 20, rgb(0x99CCFF), null);           // script: background only
        box(g, 90, 60, 80, 40, null, rgb(0x0000FF));            // script: border only
        box(g, 140, 10, 50, 30, Color.WHITE, Color.BLACK);      // the file's border flag: black on white
        g.dispose();
        save(img, "textfields.png");
    }

    // The drawing API: a 4-pixel stroked, 60%-opaque filled shape with a curve; a
    // linear and a radial gradient fill fitted to boxes; an open 6-pixel curve.
    // Strokes have round caps and joins and are drawn over the fills.
    static void drawingApi() throws Exception {
        BufferedImage img = new BufferedImage(200, 130, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 200, 130);
        Path2D.Double a = new Path2D.Double();
        a.moveTo(20, 20); a.lineTo(70, 20); a.quadTo(100, 55, 70, 90); a.lineTo(20, 90); a.lineTo(20, 20);
        g.setColor(rgba(0xFF8800, 153));
        g.fill(a);
        g.setStroke(new BasicStroke(4f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
        g.setColor(rgb(0x336699));
        g.draw(a);
        // Linear: red to blue across the box 100..150 (ratios 0 and 255).
        g.setPaint(new LinearGradientPaint(new Point2D.Double(100, 0), new Point2D.Double(150, 0), new float[] {0f, 1f},
                                           new Color[] {rgb(0xFF0000), rgb(0x0000FF)}));
        g.fillRect(100, 20, 50, 70);
        // Radial: white in the middle to green at the box's edge (ratios 0 and 255), box 155..195 x 40..80.
        g.setPaint(new RadialGradientPaint(new Point2D.Double(175, 60), 20f, new float[] {0f, 1f},
                                           new Color[] {rgb(0xFFFFFF), rgb(0x008000)}));
        Path2D.Double c = new Path2D.Double();
        circle(c, 175, 60, 20);
        g.fill(c);
        Path2D.Double open = new Path2D.Double();
        open.moveTo(20, 115); open.quadTo(100, 85, 180, 115);
        g.setStroke(new BasicStroke(6f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
        g.setColor(rgb(0x009900));
        g.draw(open);
        g.dispose();
        save(img, "drawingapi.png");
    }

    // A cap of its own at each end of a stroke (DefineShape4): the stroke outline with
    // flat ends, joined by Java2D's area union with a disc (round) or a half-width
    // square (square) at each end that asks for one. Strokes 14 pixels wide, blue at
    // alpha 200: an overlap drawn twice would show darker.
    static java.awt.geom.Area capAt(double x, double y, double dx, double dy, int cap, double half) {
        double len = Math.hypot(dx, dy), ux = dx / len, uy = dy / len; // outward
        if (cap == BasicStroke.CAP_ROUND)
            return new java.awt.geom.Area(new java.awt.geom.Ellipse2D.Double(x - half, y - half, 2 * half, 2 * half));
        if (cap == BasicStroke.CAP_SQUARE) {
            Path2D.Double q = new Path2D.Double();
            q.moveTo(x - uy * half, y + ux * half);
            q.lineTo(x - uy * half + ux * half, y + ux * half + uy * half);
            q.lineTo(x + uy * half + ux * half, y - ux * half + uy * half);
            q.lineTo(x + uy * half, y - ux * half);
            q.closePath();
            return new java.awt.geom.Area(q);
        }
        return new java.awt.geom.Area();
    }

    static void capsPerEnd() throws Exception {
        BufferedImage img = new BufferedImage(200, 150, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 200, 150);
        int none = BasicStroke.CAP_BUTT, round = BasicStroke.CAP_ROUND, square = BasicStroke.CAP_SQUARE;
        // start cap, end cap; then the lines' ends and, for the curve, its control point.
        int[][] caps = {{none, round}, {round, square}, {square, none}, {round, none}};
        double[][] lines = {{40, 25, 0, 0, 160, 25}, {40, 60, 0, 0, 160, 60}, {40, 95, 0, 0, 160, 95}, {30, 135, 100, 105, 170, 135}};
        BasicStroke flat = new BasicStroke(14f, BasicStroke.CAP_BUTT, BasicStroke.JOIN_ROUND);
        g.setColor(new Color(20, 40, 160, 200));
        for (int i = 0; i < 4; i++) {
            double[] l = lines[i];
            Path2D.Double p = new Path2D.Double();
            p.moveTo(l[0], l[1]);
            boolean curve = l[2] != 0;
            if (curve) p.quadTo(l[2], l[3], l[4], l[5]); else p.lineTo(l[4], l[5]);
            double sx = curve ? l[2] : l[4], sy = curve ? l[3] : l[5], ex = curve ? l[2] : l[0], ey = curve ? l[3] : l[1];
            java.awt.geom.Area a = new java.awt.geom.Area(flat.createStrokedShape(p));
            a.add(capAt(l[0], l[1], l[0] - sx, l[1] - sy, caps[i][0], 7));
            a.add(capAt(l[4], l[5], l[4] - ex, l[5] - ey, caps[i][1], 7));
            g.fill(a);
        }
        g.dispose();
        save(img, "caps-per-end.png");
    }

    // Displacement map (a script's DisplacementMapFilter on a clip at 30, 30 holding
    // the ten stripes from its own 0, 0): the map is a 100 x 60 bitmap, grey (128:
    // still) but for a few rectangles; red moves across, green down, each by
    // (value - 128) * 64 / 256 pixels. A pixel whose source falls outside the clip's
    // box takes the edge pixel (clamp) or the filter's colour (color).
    static final int[][] MAP_RECTS = {{20, 0, 20, 60, 0xA88080}, {40, 0, 20, 60, 0x588080}, {60, 0, 20, 30, 0xD05880},
                                      {0, 40, 20, 20, 0x80D080}, {80, 10, 20, 20, 0x28D080}};

    static void displacement(String name, int pointX, int pointY, boolean clampMode, int color, double alpha) throws Exception {
        int[] map = new int[100 * 60];
        java.util.Arrays.fill(map, 0x808080);
        for (int[] r : MAP_RECTS)
            for (int y = r[1]; y < r[1] + r[3]; y++)
                for (int x = r[0]; x < r[0] + r[2]; x++) map[y * 100 + x] = r[4];
        Pic obj = stripesObject(), out = obj.copy();
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 100; x++) {
                int mx = x - pointX, my = y - pointY;
                if (mx < 0 || my < 0 || mx >= 100 || my >= 60) continue;
                int m = map[my * 100 + mx];
                int sx = x + (int) Math.round((((m >> 16) & 255) - 128) * 64 / 256.0);
                int sy = y + (int) Math.round((((m >> 8) & 255) - 128) * 64 / 256.0);
                int di = (y + 30) * obj.w + x + 30;
                if (sx < 0 || sy < 0 || sx >= 100 || sy >= 60) {
                    if (clampMode) {
                        sx = Math.max(0, Math.min(99, sx));
                        sy = Math.max(0, Math.min(59, sy));
                    } else {
                        double[] c = {((color >> 16) & 255) / 255.0, ((color >> 8) & 255) / 255.0, (color & 255) / 255.0};
                        for (int k = 0; k < 3; k++) out.c[k][di] = c[k] * alpha;
                        out.c[3][di] = alpha;
                        continue;
                    }
                }
                int si = (sy + 30) * obj.w + sx + 30;
                for (int k = 0; k < 4; k++) out.c[k][di] = obj.c[k][si];
            }
        save(out, Color.WHITE, name);
    }

    // The drawing API's stroke options (lineStyle's caps and joints) on 10-pixel
    // zigzags, and a script's opaqueBackground behind a drawn clip: the box of the
    // stroked circle, half the stroke beyond the path.
    static void drawingStrokes() throws Exception {
        BufferedImage img = new BufferedImage(200, 130, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 200, 130);
        Object[][] styles = {{BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, rgb(0x993300)},
                             {BasicStroke.CAP_SQUARE, BasicStroke.JOIN_BEVEL, rgb(0x339900)},
                             {BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND, rgba(0x003399, 102)}};
        for (int i = 0; i < 3; i++) {
            g.setStroke(new BasicStroke(10f, (Integer) styles[i][0], (Integer) styles[i][1], 3f));
            g.setColor((Color) styles[i][2]);
            Path2D.Double z = new Path2D.Double();
            double y = 30 + 35 * i;
            z.moveTo(20, y); z.lineTo(50, y - 20); z.lineTo(80, y); z.lineTo(110, y - 20);
            g.draw(z);
        }
        g.setColor(rgb(0x66CCFF));
        g.fillRect(131, 51, 58, 58);
        Path2D.Double c = new Path2D.Double();
        circle(c, 160, 80, 25);
        g.setColor(Color.WHITE);
        g.fill(c);
        g.setStroke(new BasicStroke(8f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
        g.setColor(Color.BLACK);
        g.draw(c);
        g.dispose();
        save(img, "drawingapi-strokes.png");
    }

    // A clip drawn as a group (blend mode layer, or any filter) takes its own alpha
    // as a whole: two overlapping opaque squares, red 10..60 x 10..50 and blue
    // 40..90 x 20..55 on a 100 x 60 stage, the clip at alpha 0.5; where they overlap
    // only the blue shows, at half strength. With a drop shadow (black, blur 4,
    // distance 4, 45 degrees) the shadow is cast by the faded group.
    static Pic twoSquares() {
        Pic p = new Pic(100, 60);
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 100; x++) {
                int i = y * 100 + x;
                int c = x >= 40 && x < 90 && y >= 20 && y < 55 ? 0x0000FF : x >= 10 && x < 60 && y >= 10 && y < 50 ? 0xFF0000 : -1;
                if (c < 0) continue;
                p.c[0][i] = ((c >> 16) & 255) / 255.0;
                p.c[1][i] = ((c >> 8) & 255) / 255.0;
                p.c[2][i] = (c & 255) / 255.0;
                p.c[3][i] = 1;
            }
        return p;
    }

    static Pic faded(Pic p, double alpha) {
        Pic o = p.copy();
        for (int k = 0; k < 4; k++) for (int i = 0; i < o.c[k].length; i++) o.c[k][i] *= alpha;
        return o;
    }

    static void groups() throws Exception {
        save(faded(twoSquares(), 0.5), Color.WHITE, "group-layer-alpha.png");
        save(shadow(faded(twoSquares(), 0.5), Color.BLACK, 1, 4, 4, 45, 4, 1, 1, false, false), Color.WHITE, "group-shadow-alpha.png");
    }

    // Gradient fills beyond their box (the drawing API's spreadMethod) and in linear
    // light (interpolationMethod "linearRGB"): three 50 x 80 boxes at x 10, 75, 140,
    // y 20; the first two red to blue by a gradient box 20 pixels wide from their
    // left edge, reflected and repeated; the third red to green in linear RGB over
    // its full width.
    static void gradientSpreads() throws Exception {
        BufferedImage img = new BufferedImage(200, 120, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 200, 120);
        Color[] rb = {rgb(0xFF0000), rgb(0x0000FF)};
        float[] ends = {0f, 1f};
        g.setPaint(new LinearGradientPaint(new Point2D.Double(10, 0), new Point2D.Double(30, 0), ends, rb,
                                           java.awt.MultipleGradientPaint.CycleMethod.REFLECT));
        g.fillRect(10, 20, 50, 80);
        g.setPaint(new LinearGradientPaint(new Point2D.Double(75, 0), new Point2D.Double(95, 0), ends, rb,
                                           java.awt.MultipleGradientPaint.CycleMethod.REPEAT));
        g.fillRect(75, 20, 50, 80);
        g.setPaint(new LinearGradientPaint(new Point2D.Double(140, 0), new Point2D.Double(190, 0), ends, new Color[] {rgb(0xFF0000), rgb(0x00FF00)},
                                           java.awt.MultipleGradientPaint.CycleMethod.NO_CYCLE,
                                           java.awt.MultipleGradientPaint.ColorSpaceType.LINEAR_RGB, new java.awt.geom.AffineTransform()));
        g.fillRect(140, 20, 50, 80);
        g.dispose();
        save(img, "drawingapi-gradients.png");
    }

    public static void main(String[] args) throws Exception {
        dir = new File(args.length > 0 ? args[0] : ".");
        filters();
        blends();
        nineSlice();
        opaqueBackground();
        textFields();
        drawingApi();
        capsPerEnd();
        drawingStrokes();
        groups();
        gradientSpreads();
        displacement("filter-displacement-clamp.png", 0, 0, true, 0, 0);
        displacement("filter-displacement-color.png", 10, 5, false, 0xFF00FF, 1);
    }
}
